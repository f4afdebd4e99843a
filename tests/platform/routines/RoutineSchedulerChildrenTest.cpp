/*
 * Checks routines that wait for other routines, either by awaiting a child directly or through a
 * RoutineHandle. Recorded events carry the frame number and a letter for where the step ran: u
 * inside Start outside the passes, r in the routine pass, e at the end of the frame. A waiter goes
 * on in the pass in which its target ends if it has not yet run in that pass, and otherwise in the
 * next frame. Owners and very deep chains are covered as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/routines/RoutineTestSupport.h"

namespace spool::test {
namespace {

using ::testing::ElementsAre;

Routine Child(FrameDriver* d, int frames) {
    d->Note("child start");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    d->Note("child end");
}

Routine Parent(FrameDriver* d, int childFrames) {
    d->Note("parent start");
    co_await Child(d, childFrames);
    d->Note("parent after child");
    co_await NextFrame{};
    d->Note("parent end");
}

// The child starts inside the parent's first step and counts as a routine of its own, hence the
// count of 2. It waits two frames and ends at 2r, where the parent goes on; the parent's own
// NextFrame then takes it to 3r.
TEST(RoutineScheduler, ParentGoesOnInTheFrameItsChildEnds) {
    FrameDriver d;
    RoutineHandle parent = d.scheduler.Start(3, Parent(&d, 2));
    EXPECT_THAT(d.events, ElementsAre("parent start@0u", "child start@0u"));
    EXPECT_EQ(d.scheduler.Count(), 2u);
    d.StepFrames(4);
    EXPECT_THAT(d.events, ElementsAre("parent start@0u", "child start@0u", "child end@2r",
                                      "parent after child@2r", "parent end@3r"));
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_EQ(d.scheduler.Count(), 0u);
}

// With 0 frames the child doesn't suspend, so the parent runs on inside Start up to its own
// NextFrame. The count of 1 is the parent waiting there.
TEST(RoutineScheduler, ChildEndingInItsFirstStepLetsTheParentGoOnAtOnce) {
    FrameDriver d;
    d.scheduler.Start(3, Parent(&d, 0));
    EXPECT_THAT(d.events,
                ElementsAre("parent start@0u", "child start@0u", "child end@0u", "parent after child@0u"));
    EXPECT_EQ(d.scheduler.Count(), 1u);
}

Routine OwnerOfChild(std::vector<RoutineOwner>* owners) {
    owners->push_back(RoutineScheduler::CurrentOwner());
    co_await NextFrame{};
}

Routine ParentOfOwnerProbe(std::vector<RoutineOwner>* owners) {
    co_await OwnerOfChild(owners);
}

// The child is given no owner of its own and takes 42 from its parent, so StopOwner(42) removes
// both.
TEST(RoutineScheduler, ChildRunsUnderItsParentsOwner) {
    FrameDriver d;
    std::vector<RoutineOwner> owners;
    d.scheduler.Start(42, ParentOfOwnerProbe(&owners));
    EXPECT_THAT(owners, ElementsAre(42u));
    d.scheduler.StopOwner(42);
    EXPECT_EQ(d.scheduler.Count(), 0u);
}

// Takes the handle by pointer and reads it only at the co_await, so with framesFirst of at least 1
// a test can fill it in after starting this routine. The handle has to stay alive until then.
Routine AwaitHandle(FrameDriver* d, RoutineHandle* target, int framesFirst) {
    for (int i = 0; i < framesFirst; ++i) co_await NextFrame{};
    d->Note("await");
    co_await *target;
    d->Note("awaited");
}

Routine RunFrames(FrameDriver* d, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    d->Note(name + " end");
}

// Kind 0 leaves the handle empty, kind 1 names a routine that ended in its first step, and kind 2
// one that was stopped. Awaiting any of them still gives up the current frame, instead of going on
// at once or waiting for good.
TEST(RoutineScheduler, EmptyEndedOrStoppedHandleResumesOnTheNextFrame) {
    for (int kind = 0; kind < 3; ++kind) {
        FrameDriver d;
        RoutineHandle target;
        if (kind == 1) target = d.scheduler.Start(1, RunFrames(&d, "T", 0));
        if (kind == 2) {
            target = d.scheduler.Start(1, RunFrames(&d, "T", 50));
            d.scheduler.Stop(target);
        }
        d.events.clear();
        d.scheduler.Start(1, AwaitHandle(&d, &target, 0));
        d.StepFrames(2);
        EXPECT_THAT(d.events, ElementsAre("await@0u", "awaited@1r")) << "kind " << kind;
    }
}

// Whether the awaited routine comes before or after the waiter in the order, the waiter goes on in
// the frame the awaited routine ends.
TEST(RoutineScheduler, WaiterGoesOnInTheFrameTheAwaitedRoutineEnds) {
    // Started first, T ends in frame 3 before the pass reaches the waiter. Started second, it ends
    // after the waiter's place has been passed, yet the waiter has not run in this pass and is
    // still resumed in it.
    for (bool targetFirst : {true, false}) {
        FrameDriver d;
        RoutineHandle target;
        if (targetFirst) target = d.scheduler.Start(1, RunFrames(&d, "T", 3));
        d.scheduler.Start(1, AwaitHandle(&d, &target, 1));
        if (!targetFirst) target = d.scheduler.Start(1, RunFrames(&d, "T", 3));
        d.StepFrames(5);
        EXPECT_THAT(d.events, ElementsAre("await@1r", "T end@3r", "awaited@3r")) << targetFirst;
    }
}

// The waiter was already resumed in frame 2's pass (it began waiting there), so it may not run again
// in that pass when the target ends later in it.
TEST(RoutineScheduler, WaiterResumedEarlierInThePassWaitsForTheNextFrame) {
    FrameDriver d;
    RoutineHandle target;
    d.scheduler.Start(1, AwaitHandle(&d, &target, 2));
    target = d.scheduler.Start(1, RunFrames(&d, "T", 2));
    d.StepFrames(4);
    EXPECT_THAT(d.events, ElementsAre("await@2r", "T end@2r", "awaited@3r"));
}

Routine ParentOfStoppedChild(FrameDriver* d, RoutineHandle* child) {
    co_await NextFrame{};
    *child = d->scheduler.Start(1, RunFrames(d, "never", 100));
    co_await *child;
    d->Note("parent goes on");
}

// The child is stopped between the start of frame 2 and its routine phase, so the parent goes on
// in that very phase. The extra step afterwards shows that it isn't resumed twice.
TEST(RoutineScheduler, WaiterOfAStoppedRoutineGoesOnInTheNextRoutinePhase) {
    FrameDriver d;
    RoutineHandle child;
    d.scheduler.Start(1, ParentOfStoppedChild(&d, &child));
    d.StepFrame();
    d.BeginFrame();
    d.scheduler.Stop(child);
    d.FinishFrame();
    d.StepFrame();
    EXPECT_THAT(d.events, ElementsAre("parent goes on@2r"));
}

Routine ChildToEndOfFrame(FrameDriver* d) {
    co_await EndOfFrame{};
    d->Note("child end");
}

Routine ParentOfEndOfFrameChild(FrameDriver* d) {
    co_await ChildToEndOfFrame(d);
    d->Note("parent after child");
    co_await NextFrame{};
    d->Note("parent end");
}

// FinishFrame completes frame 0, where the child ends in the end-of-frame pass and the parent
// follows in the same pass.
TEST(RoutineScheduler, ChildEndingAtTheEndOfTheFrameResumesItsParentThere) {
    FrameDriver d;
    d.scheduler.Start(1, ParentOfEndOfFrameChild(&d));
    d.FinishFrame();
    d.StepFrame();
    EXPECT_THAT(d.events, ElementsAre("child end@0e", "parent after child@0e", "parent end@1r"));
}

// Builds a chain of depth + 1 routines, each above the bottom waiting for the next. ended rises
// only when a routine finishes, so it tells finished routines from destroyed ones.
Routine Nest(int depth, int* ended, bool waitAtBottom) {
    if (depth > 0) {
        co_await Nest(depth - 1, ended, waitAtBottom);
    } else if (waitAtBottom) {
        co_await NextFrame{};
    }
    ++*ended;
}

// Depth 10000 makes 10001 routines. Resuming each parent by a nested call would use native stack
// at every level, which a chain this long brings to light.
TEST(RoutineScheduler, DeepChainOfChildrenEndingAtOnceDoesNotDeepenTheStack) {
    FrameDriver d;
    int ended = 0;
    RoutineHandle h = d.scheduler.Start(1, Nest(10000, &ended, false));
    EXPECT_EQ(ended, 10001);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(d.scheduler.Count(), 0u);
}

// Here the bottom waits, so all 10001 routines are alive at once. If unwinding cost a frame per
// level, a single step could not finish them.
TEST(RoutineScheduler, DeepChainUnwindsInOneFrameWhenItsBottomEnds) {
    FrameDriver d;
    int ended = 0;
    RoutineHandle h = d.scheduler.Start(1, Nest(10000, &ended, true));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(d.scheduler.Count(), 10001u);
    d.StepFrame();
    EXPECT_EQ(ended, 10001);
    EXPECT_FALSE(h.IsRunning());
}

// The routines are destroyed while suspended, so the increment after their co_await isn't reached
// and ended stays 0 even after another frame.
TEST(RoutineScheduler, StoppingTheOwnerOfADeepChainFreesEveryFrame) {
    FrameDriver d;
    int ended = 0;
    d.scheduler.Start(5, Nest(10000, &ended, true));
    d.scheduler.StopOwner(5);
    EXPECT_EQ(d.scheduler.Count(), 0u);
    d.StepFrame();
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace spool::test
