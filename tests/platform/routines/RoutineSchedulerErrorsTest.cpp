/*
 * Checks what happens when a routine throws: it ends, one error is reported, and both a waiting
 * parent and unrelated routines carry on. The exception leaves neither Start nor a later pass.
 * Live Tracked objects are counted to show that the parameters and locals of the failed routine
 * are gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/routines/RoutineTestSupport.h"

namespace spool::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both constructors add one and the destructor takes one off, so the count returns to 0 only when
// every copy is gone. Declaring the copy constructor leaves no implicit move constructor, so moves
// into a coroutine frame are counted as copies too.
struct Tracked {
    int* alive;
    explicit Tracked(int* a) : alive(a) { ++*alive; }
    Tracked(const Tracked& o) : alive(o.alive) { ++*alive; }
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { --*alive; }
};

// held lives as long as the coroutine frame and local only until the throw unwinds the body, so
// the count covers both kinds of cleanup.
Routine ThrowAfter(int frames, Tracked held) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    Tracked local(held.alive);
    throw std::runtime_error("bend deformer missing");
}

// Frames 0 means the first step throws, inside Start.
TEST(RoutineScheduler, ExceptionEndsTheRoutineAndIsReportedWithItsOwner) {
    // With 0 the throw happens inside Start, which still returns a handle; 1 and 3 throw in the
    // pass of that frame. One more frame is run after it, where a repeated report would show.
    for (int frames : {0, 1, 3}) {
        FrameDriver d;
        int alive = 0;
        RoutineHandle h = d.scheduler.Start(77, ThrowAfter(frames, Tracked(&alive)));
        d.StepFrames(frames + 1);
        EXPECT_FALSE(h.IsRunning()) << frames;
        EXPECT_EQ(d.scheduler.Count(), 0u) << frames;
        EXPECT_EQ(alive, 0) << frames;
        ASSERT_EQ(d.errors.size(), 1u) << frames;
        EXPECT_THAT(d.errors[0], HasSubstr("bend deformer missing"));
        EXPECT_THAT(d.errors[0], HasSubstr("owner 77"));
    }
}

Routine ThrowSomethingOdd() {
    co_await NextFrame{};
    throw 42;
}

TEST(RoutineScheduler, NonStandardExceptionIsReportedToo) {
    FrameDriver d;
    d.scheduler.Start(1, ThrowSomethingOdd());
    d.StepFrame();
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_THAT(d.errors[0], HasSubstr("not a std::exception"));
}

Routine ParentOfThrower(FrameDriver* d, int* alive, int frames) {
    co_await ThrowAfter(frames, Tracked(alive));
    d->Note("parent goes on");
}

// The child's exception isn't passed on to the parent, which continues as after a normal end, so
// there is a single error. The timing is the usual one: 0u for 0 frames, 2r for 2.
TEST(RoutineScheduler, ParentGoesOnWhenItsChildEndsByAnException) {
    for (int frames : {0, 2}) {
        FrameDriver d;
        int alive = 0;
        d.scheduler.Start(1, ParentOfThrower(&d, &alive, frames));
        d.StepFrames(3);
        const std::string when = frames == 0 ? "parent goes on@0u" : "parent goes on@2r";
        EXPECT_THAT(d.events, ElementsAre(when));
        EXPECT_EQ(d.errors.size(), 1u);
        EXPECT_EQ(alive, 0);
    }
}

Routine NoteEachFrame(FrameDriver* d, std::string name) {
    while (true) {
        d->Note(name);
        co_await NextFrame{};
    }
}

// The failing routine stands between A and B in the order, so B@1r shows that the pass continues
// after the throw in frame 1.
TEST(RoutineScheduler, ExceptionInOneRoutineLeavesTheOthersRunning) {
    FrameDriver d;
    int alive = 0;
    d.scheduler.Start(1, NoteEachFrame(&d, "A"));
    d.scheduler.Start(1, ThrowAfter(1, Tracked(&alive)));
    d.scheduler.Start(1, NoteEachFrame(&d, "B"));
    d.events.clear();
    d.StepFrames(2);
    EXPECT_THAT(d.events, ElementsAre("A@1r", "B@1r", "A@2r", "B@2r"));
    EXPECT_EQ(d.scheduler.Count(), 2u);
}

}  // namespace
}  // namespace spool::test
