/*
 * Feeds FirstFinger down, move, up and cancel events with finger ids and reads back at most one
 * phase per NextFrame call. Several events can arrive between two frames, so their phases have to
 * wait and come out one at a time, and even the quickest tap shows both its start and its end. The
 * table checks sequences of phases; the tests after it check positions and when following stops.
 */
#include "platform/backend/web/FirstFinger.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace spool {
namespace {

/// The phases of the next `frames` frames, "-" for a frame without a finger.
std::string Frames(FirstFinger& finger, int frames) {
    // Indexed by the phase's number, so the names must stand in the order of the FingerPhase
    // enumerators.
    static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
    std::string out;
    for (int i = 0; i < frames; ++i) {
        const auto frame = finger.NextFrame();
        out += std::string(i ? " " : "") + (frame ? names[int(frame->phase)] : "-");
    }
    return out;
}

struct FingerCase {
    // Becomes the test's name through the generator at the end of the suite. GoogleTest wants such
    // names unique and made of letters, digits and underscores, hence no spaces.
    const char* name;
    std::function<void(FirstFinger&)> events;
    // Counts only the frames read after `events` has run; a case may already have taken some
    // itself.
    int frames;
    const char* phases;
};

class FirstFingerCases : public testing::TestWithParam<FingerCase> {};

TEST_P(FirstFingerCases, HandsOutOnePhasePerFrame) {
    FirstFinger finger;
    // LiftedAfterItsMoveWasSeen uses up its "began" and "moved" frames in here, which leaves
    // "ended -" for the check.
    GetParam().events(finger);
    EXPECT_EQ(Frames(finger, GetParam().frames), GetParam().phases);
}

// At namespace scope the lambdas below can use them without a capture. The points differ, so going
// from one to the other is a real move.
const Vector2 a{100, 200}, b{140, 200};

INSTANTIATE_TEST_SUITE_P(
    Touches, FirstFingerCases,
    testing::Values(
        FingerCase{"TapBetweenTwoFrames", [](FirstFinger& f) { f.Down(7, a), f.Up(7, a); }, 3, "began ended -"},
        FingerCase{"SwipeBetweenTwoFrames", [](FirstFinger& f) { f.Down(7, a), f.Move(7, b), f.Up(7, b); }, 4,
                   "began moved ended -"},
        FingerCase{"LiftedAfterItsMoveWasSeen", [](FirstFinger& f) { f.Down(7, a), f.NextFrame(), f.Move(7, b), f.NextFrame(), f.Up(7, b); }, 2,
                   "ended -"},
        FingerCase{"HeldStill", [](FirstFinger& f) { f.Down(7, a); }, 3, "began stationary stationary"},
        FingerCase{"MovedBeforeItsFirstFrame", [](FirstFinger& f) { f.Down(7, a), f.Move(7, b); }, 3,
                   "began moved stationary"},
        FingerCase{"SecondFingerIgnored", [](FirstFinger& f) { f.Down(7, a), f.Down(8, b), f.Move(8, a), f.Up(8, b); },
                   2, "began stationary"},
        FingerCase{"CancelledByTheBrowser", [](FirstFinger& f) { f.Down(7, a), f.Cancel(7); }, 3, "began cancelled -"},
        FingerCase{"CancelOfAnotherFingerIgnored", [](FirstFinger& f) { f.Down(7, a), f.Cancel(8), f.Up(8, a); }, 2,
                   "began stationary"},
        FingerCase{"TwoTapsInOneFrame", [](FirstFinger& f) { f.Down(7, a), f.Up(7, a), f.Down(9, b), f.Up(9, b); }, 5,
                   "began ended began ended -"}),
    [](const testing::TestParamInfo<FingerCase>& info) { return std::string(info.param.name); });

TEST(FirstFinger, FollowsItsFingerWhereverItMovesAndLiftsWhereItLifted) {
    FirstFinger finger;
    finger.Down(3, a);
    // Reading this frame also takes the "began" phase out of the way, so the move that follows is
    // reported on the very next frame.
    ASSERT_EQ(finger.NextFrame()->position, a);
    finger.Move(3, b);
    const auto moved = finger.NextFrame();
    EXPECT_EQ(moved->phase, FingerPhase::Moved);
    EXPECT_EQ(moved->position, b);
    finger.Up(3, Vector2(150, 210));
    // It travelled on to where it lifted: a move there, then the lift.
    const auto travelled = finger.NextFrame();
    EXPECT_EQ(travelled->phase, FingerPhase::Moved);
    EXPECT_EQ(travelled->position, Vector2(150, 210));
    const auto lifted = finger.NextFrame();
    EXPECT_EQ(lifted->phase, FingerPhase::Ended);
    EXPECT_EQ(lifted->position, Vector2(150, 210));
    // The next finger down is followed from its own start.
    finger.Down(4, Vector2(10, 10));
    EXPECT_EQ(finger.NextFrame()->position, Vector2(10, 10));
}

TEST(FirstFinger, ACancelledFingerStaysWhereItWasLastSeen) {
    FirstFinger finger;
    finger.Down(3, a);
    finger.NextFrame();
    finger.Move(3, b);
    // The move to b has not been handed out yet. The cancel takes its place instead of queueing
    // behind it: the next frame is already Cancelled, but carries b as its position.
    finger.Cancel(3);
    const auto cancelled = finger.NextFrame();
    EXPECT_EQ(cancelled->phase, FingerPhase::Cancelled);
    EXPECT_EQ(cancelled->position, b);
    EXPECT_FALSE(finger.following());
}

}  // namespace
}  // namespace spool
