/*
 * Drives touch input at two levels. The tracker cases feed samples straight into
 * TouchTracker::Next and compare the phases and deltas that come out. The InputFrames cases queue
 * steps on a ScriptedTouchSource, step a Runtime and read back what a component saw through Input
 * during Update. Both compare touches as the short text made by Describe. The frame touch behind
 * Input is shared static state, so it is cleared again at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/input/TouchTracker.h"

using namespace spool;

namespace {

using P = TouchPhase;

/// "-" for no touch, else "<Phase> x,y d dx,dy".
std::string Describe(const std::optional<Touch>& t) {
    if (!t) return "-";
    // Coordinates are cut to whole numbers, so the tables need integral positions: a wrong
    // fraction would go unnoticed.
    auto num = [](float v) { return std::to_string(int(v)); };
    return std::string(ToString(t->phase)) + " " + num(t->position.x) + "," + num(t->position.y) + " d " +
           num(t->deltaPosition.x) + "," + num(t->deltaPosition.y);
}

TouchSample Pointer(bool down, float x, float y) {
    TouchSample s;
    s.down = down;
    s.position = {x, y};
    return s;
}
TouchSample Down(float x, float y) {
    return Pointer(true, x, y);
}
TouchSample Up(float x, float y) {
    return Pointer(false, x, y);
}
// Sets no position, so the expected "Canceled 1,1" has to come from what the tracker remembers of
// the press.
TouchSample Cancelled() {
    TouchSample s;
    s.cancelled = true;
    return s;
}
// Starts from a pressed sample even for Ended and Canceled, so the given phase, not the down flag,
// must decide the outcome.
TouchSample Forced(P phase, float x, float y) {
    TouchSample s = Down(x, y);
    s.phase = phase;
    return s;
}

// The two lists pair up one to one: expected has a text for each sample in frames, "-" where Next
// returns no touch.
struct TrackerCase {
    const char* name;
    std::vector<TouchSample> frames;
    std::vector<std::string> expected;
};

}  // namespace

TEST(TouchTracker, PhasesFollowThePointerFrameByFrame) {
    // Deltas are taken against the previous frame: going from 10,20 to 15,18 gives 5,-2, and a
    // release at 16,18 still reports its last step of 1,0 in the Ended touch.
    const TrackerCase cases[] = {
        {"idle", {Up(0, 0), Up(5, 5)}, {"-", "-"}},
        {"tap", {Down(10, 20), Up(10, 20), Up(10, 20)}, {"Began 10,20 d 0,0", "Ended 10,20 d 0,0", "-"}},
        {"press, hold, drag, release",
         {Down(10, 20), Down(10, 20), Down(15, 18), Down(15, 18), Up(16, 18)},
         {"Began 10,20 d 0,0", "Stationary 10,20 d 0,0", "Moved 15,18 d 5,-2", "Stationary 15,18 d 0,0",
          "Ended 16,18 d 1,0"}},
        {"cancel sends no release",
         {Down(1, 1), Cancelled(), Up(1, 1), Down(2, 2)},
         {"Began 1,1 d 0,0", "Canceled 1,1 d 0,0", "-", "Began 2,2 d 0,0"}},
        {"cancel while up is nothing", {Cancelled()}, {"-"}},
        {"forced phases are reported as given",
         {Forced(P::Began, 5, 5), Forced(P::Stationary, 5, 5), Forced(P::Moved, 9, 5), Forced(P::Ended, 9, 6),
          Up(0, 0)},
         {"Began 5,5 d 0,0", "Stationary 5,5 d 0,0", "Moved 9,5 d 4,0", "Ended 9,6 d 0,1", "-"}},
        {"a forced end lifts the finger, the next press begins anew",
         {Down(3, 3), Forced(P::Canceled, 3, 3), Down(3, 3)},
         {"Began 3,3 d 0,0", "Canceled 3,3 d 0,0", "Began 3,3 d 0,0"}},
    };
    for (const TrackerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker per case keeps a finger left down, as at the end of the cancel case, from
        // leaking into the next one.
        TouchTracker tracker;
        std::vector<std::string> got;
        for (const TouchSample& s : c.frames) got.push_back(Describe(tracker.Next(s)));
        EXPECT_EQ(got, c.expected);
    }
}

namespace {

/// Notes, in Update, what the game sees this frame.
class TouchReader : public Component {
public:
    std::vector<std::string> seen;
    // Adds one entry per Update, "-" included, so an index into seen is a frame number. The count
    // is asked first because GetTouch answers an absent touch with phase Ended, which would look
    // like a real release.
    void Update() override { seen.push_back(Input::touchCount() == 0 ? "-" : Describe(Input::GetTouch(0))); }
};

class InputFrames : public ::testing::Test {
protected:
    InputFrames() : input(&script) {
        rt.AddSystem(&input);
        reader = GameObject::Create("Reader")->AddComponent<TouchReader>();
    }
    // Runs before the members are destroyed, so the system leaves the runtime while both still
    // exist. Clearing the frame touch keeps a held finger out of the next test.
    ~InputFrames() override {
        rt.RemoveSystem(&input);
        Input::SetFrameTouch(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }

    // The order of these members matters: script must exist before input is given its address, and
    // is destroyed after it.
    Runtime rt;
    ScriptedTouchSource script;
    InputSystem input;
    TouchReader* reader;
};

}  // namespace

TEST_F(InputFrames, AScriptedTouchReachesTheGameInTheFrameItIsPlayed) {
    script.Press({100, 200});
    script.Hold(1);
    script.MoveTo({110, 190});
    // Release takes no position, so the finger lifts at the last one, 110,190, with a zero delta.
    script.Release();
    Frames(6);  // the queue runs dry after four frames: the finger stays up
    EXPECT_EQ(reader->seen,
              (std::vector<std::string>{"Began 100,200 d 0,0", "Stationary 100,200 d 0,0",
                                        "Moved 110,190 d 10,-10", "Ended 110,190 d 0,0", "-", "-"}));
}

TEST_F(InputFrames, AFingerLeftDownStaysDownWhenTheScriptEnds) {
    script.Press({5, 5});
    Frames(3);
    EXPECT_EQ(reader->seen,
              (std::vector<std::string>{"Began 5,5 d 0,0", "Stationary 5,5 d 0,0", "Stationary 5,5 d 0,0"}));
    // Three frames are already noted, so these steps land at seen[3] to seen[5]. Cancel ends the
    // finger still held from the press.
    script.Cancel();
    script.Force(P::Began, {7, 8});
    script.Force(P::Ended, {7, 8});
    Frames(3);
    EXPECT_EQ(reader->seen.back(), "Ended 7,8 d 0,0");
    EXPECT_EQ(reader->seen[3], "Canceled 5,5 d 0,0");
    EXPECT_EQ(reader->seen[4], "Began 7,8 d 0,0");
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(InputFrames, SwitchingSourcesForgetsTheHeldFingerAndNoSourceMeansNoTouch) {
    script.Press({5, 5});
    Frames(1);
    ScriptedTouchSource other;
    other.Press({9, 9});
    // If the held finger carried over, the first touch of the new source would read as a move by
    // 4,4 from 5,5 instead of Began.
    input.SetSource(&other);
    Frames(1);
    input.SetSource(nullptr);
    Frames(1);
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"Began 5,5 d 0,0", "Began 9,9 d 0,0", "-"}));
}

TEST(InputTouches, AskingForATouchThatIsNotThereIsLoggedAndAnswersAnEndedTouch) {
    Touch t;
    t.position = {4, 4};
    Input::SetFrameTouch(&t);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // With one touch present, index 1 is the first invalid one; once the touch is cleared, index 0
    // gets the same fingerId of -1.
    const Touch missing = Input::GetTouch(1);
    EXPECT_EQ(missing.fingerId, -1);
    EXPECT_EQ(missing.phase, TouchPhase::Ended);
    Input::SetFrameTouch(nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
}
