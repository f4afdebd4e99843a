/*
 * Checks what stopping a routine does to its frame, its children, its waiters and old handles, by
 * comparing logged events with counts of live Tracked copies. The routines run on a FrameDriver,
 * whose Note stamps an event with frame and phase, or in the last test on a bare RoutineScheduler.
 * Start runs a routine at once up to its first suspension, so a Note before the first co_await is
 * stamped 0u, and a NextFrame wait begun there ends at 1r, not 0r. Events show how far a body got;
 * the alive counter shows when its parameters were destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/routines/RoutineTestSupport.h"

namespace spool::test {
namespace {

using ::testing::ElementsAre;

// Counts how many copies of itself are alive, to prove frames are destroyed (and only once).
struct Tracked {
    int* alive;
    explicit Tracked(int* a) : alive(a) { ++*alive; }
    // Declaring a copy constructor suppresses the implicit move, so moving a Tracked into a
    // coroutine frame also counts as a copy until the source is destroyed.
    Tracked(const Tracked& o) : alive(o.alive) { ++*alive; }
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { --*alive; }
};

// The unnamed Tracked is kept in the coroutine frame, so its count drops only when the frame is
// destroyed; the loop has no exit of its own.
Routine Forever(FrameDriver* d, std::string name, Tracked) {
    while (true) {
        d->Note(name);
        co_await NextFrame{};
    }
}

Routine StopSelf(FrameDriver* d, RoutineHandle* self, int* alive) {
    co_await NextFrame{};
    // The body is executing here, so its frame cannot be freed yet: the handle and the count
    // change at once, while the code runs on to the next co_await.
    d->scheduler.Stop(*self);
    d->Note(self->IsRunning() ? "still running" : "stopped");
    d->Note("count " + std::to_string(d->scheduler.Count()));
    co_await Forever(d, "child", Tracked(alive));  // created, but never started
    d->Note("never");
}

TEST(RoutineScheduler, StopFromInsideTakesEffectAtTheNextSuspension) {
    FrameDriver d;
    int alive = 0;
    RoutineHandle self;
    // The routine gets the address of self before self is assigned. It may read it only after its
    // first NextFrame, when Start has returned and the assignment is done.
    self = d.scheduler.Start(1, StopSelf(&d, &self, &alive));
    d.StepFrames(3);
    EXPECT_THAT(d.events, ElementsAre("stopped@1r", "count 0@1r"));
    EXPECT_EQ(d.scheduler.Count(), 0u);
    // Covers the child too: calling Forever built a frame with its own Tracked, although its body
    // never ran.
    EXPECT_EQ(alive, 0);
}

Routine StopHandleThenWait(FrameDriver* d, RoutineHandle* victim) {
    d->Note("child stops parent");
    d->scheduler.Stop(*victim);
    co_await NextFrame{};
    d->Note("child goes on");
}

Routine ParentStoppedByChild(FrameDriver* d, RoutineHandle* self) {
    co_await NextFrame{};
    co_await StopHandleThenWait(d, self);
    d->Note("parent never goes on");
}

Routine ParentStoppedByStartedRoutine(FrameDriver* d, RoutineHandle* self) {
    co_await NextFrame{};
    // Start runs the other routine up to its NextFrame inside this call, so the stop arrives while
    // this body is still executing and the next Note is still reached.
    d->scheduler.Start(2, StopHandleThenWait(d, self));
    d->Note("parent finishes its step");
    co_await NextFrame{};
    d->Note("parent never goes on");
}

TEST(RoutineScheduler, RoutineCanStopItsAncestorFromInside) {
    // The two rounds differ in what the parent is doing when stopped: waiting on the child it
    // awaits, or in the middle of its own step. Only the second logs another parent event, and in
    // both the child outlives the parent and finishes at 2r.
    for (bool structured : {true, false}) {
        FrameDriver d;
        RoutineHandle parent;
        parent = d.scheduler.Start(
            1, structured ? ParentStoppedByChild(&d, &parent) : ParentStoppedByStartedRoutine(&d, &parent));
        d.StepFrames(3);
        if (structured) {
            EXPECT_THAT(d.events, ElementsAre("child stops parent@1r", "child goes on@2r"));
        } else {
            EXPECT_THAT(d.events, ElementsAre("child stops parent@1r", "parent finishes its step@1r",
                                              "child goes on@2r"));
        }
        EXPECT_FALSE(parent.IsRunning());
        EXPECT_EQ(d.scheduler.Count(), 0u);
    }
}

Routine WaitOnChild(FrameDriver* d, Tracked t) {
    co_await Forever(d, "child", t);
    d->Note("parent never goes on");
}

TEST(RoutineScheduler, StoppingAParentLeavesItsChildRunning) {
    FrameDriver d;
    int alive = 0;
    RoutineHandle parent = d.scheduler.Start(1, WaitOnChild(&d, Tracked(&alive)));
    EXPECT_EQ(alive, 3);  // the parent's parameter, the argument it passes, the child's parameter
    d.scheduler.Stop(parent);
    // The parent is suspended inside the co_await expression, so its frame holds both its
    // parameter and the argument temporary. Destroying it takes the count from 3 to 1, the child's
    // copy.
    EXPECT_EQ(alive, 1);
    d.StepFrame();
    EXPECT_THAT(d.events, ElementsAre("child@0u", "child@1r"));
    // An awaited child is a scheduler entry of its own, so it is still counted and resumed after
    // its parent is gone.
    EXPECT_EQ(d.scheduler.Count(), 1u);
}

Routine WaitOnHandle(FrameDriver* d, RoutineHandle target, Tracked) {
    co_await target;
    d->Note("waiter never goes on");
}

TEST(RoutineScheduler, StopOwnerStopsWaitersAndSameOwnerChildrenButNotOtherOwners) {
    FrameDriver d;
    int alive = 0;
    RoutineHandle foreign = d.scheduler.Start(2, Forever(&d, "foreign", Tracked(&alive)));
    RoutineHandle parent = d.scheduler.Start(1, WaitOnChild(&d, Tracked(&alive)));
    RoutineHandle waiter = d.scheduler.Start(1, WaitOnHandle(&d, foreign, Tracked(&alive)));
    // One copy for foreign, three for the parent and its child, one for the waiter. The child is
    // the fourth routine in the count below.
    EXPECT_EQ(alive, 5);
    EXPECT_EQ(d.scheduler.Count(), 4u);
    // The child was given no owner explicitly, yet it stops with owner 1. The waiter stops as
    // well, while the routine it waits on belongs to owner 2 and goes on.
    d.scheduler.StopOwner(1);
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_FALSE(waiter.IsRunning());
    EXPECT_TRUE(foreign.IsRunning());
    // Drops the 0u events logged by Start, so the list below holds only what ran after the stop.
    d.events.clear();
    d.StepFrame();
    EXPECT_THAT(d.events, ElementsAre("foreign@1r"));
}

TEST(RoutineScheduler, StopOwnerZeroAndStaleOrForeignHandlesStopNothing) {
    FrameDriver d;
    FrameDriver other;
    int alive = 0;
    RoutineHandle unowned = d.scheduler.Start(0, Forever(&d, "U", Tracked(&alive)));
    d.scheduler.StopOwner(0);
    RoutineHandle old = d.scheduler.Start(1, Forever(&d, "old", Tracked(&alive)));
    d.scheduler.Stop(old);
    // Started after old was stopped, so that a scheduler recycling its storage would have the
    // chance to confuse the two handles.
    RoutineHandle reused = d.scheduler.Start(1, Forever(&d, "new", Tracked(&alive)));
    RoutineHandle foreign = other.scheduler.Start(1, Forever(&other, "F", Tracked(&alive)));
    EXPECT_NE(old, reused);
    d.scheduler.Stop(old);
    d.scheduler.Stop(foreign);
    d.scheduler.Stop(RoutineHandle{});
    EXPECT_FALSE(d.scheduler.IsRunning(old));
    // The handle is alive in its own scheduler, but asking d about it must give false.
    EXPECT_FALSE(d.scheduler.IsRunning(foreign));
    EXPECT_TRUE(unowned.IsRunning());
    EXPECT_TRUE(reused.IsRunning());
    EXPECT_TRUE(foreign.IsRunning());
    // The three left are U, new and F; old gave its copy back when it was stopped.
    EXPECT_EQ(alive, 3);
}

TEST(RoutineScheduler, StopAllDestroysEveryRoutine) {
    FrameDriver d;
    int alive = 0;
    d.scheduler.Start(1, Forever(&d, "A", Tracked(&alive)));
    d.scheduler.Start(2, WaitOnChild(&d, Tracked(&alive)));
    d.scheduler.StopAll();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(d.scheduler.Count(), 0u);
}

TEST(RoutineScheduler, DestroyingTheSchedulerDestroysEveryFrameAndEndsItsHandles) {
    // The counter and the handle sit outside the block because both are read after the scheduler
    // is gone.
    int alive = 0;
    RoutineHandle h;
    {
        FrameDriver d;
        h = d.scheduler.Start(1, Forever(&d, "A", Tracked(&alive)));
        d.scheduler.Start(2, WaitOnChild(&d, Tracked(&alive)));
        EXPECT_EQ(alive, 4);
        EXPECT_TRUE(h.IsRunning());
    }
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(h.IsRunning());
}

// Stopping a routine runs its parameters' destructors; one that starts another routine there must find
// the scheduler consistent, and while the scheduler is being torn down the new routine is refused.
Routine Idle(Tracked) {
    while (true) co_await NextFrame{};
}

struct StartsOnDestruction {
    // Spelled out: clang has no parenthesised aggregate initialisation (make_shared needs it).
    StartsOnDestruction(RoutineScheduler* s, int* a, bool* acc) : scheduler(s), alive(a), accepted(acc) {}
    RoutineScheduler* scheduler;
    int* alive;
    bool* accepted;
    // An empty handle converts to false, which is how a refused Start is told from an accepted
    // one.
    ~StartsOnDestruction() { *accepted = static_cast<bool>(scheduler->Start(1, Idle(Tracked(alive)))); }
};

// Held through a shared_ptr so that the destructor, and with it the Start, runs once. A parameter
// held by value would start a routine for each copy destroyed.
Routine HoldsStarter(std::shared_ptr<StartsOnDestruction>) {
    co_await NextFrame{};
}

TEST(RoutineScheduler, DestructorsRunByStoppingMayStartRoutines) {
    int alive = 0;
    bool accepted = false;
    {
        RoutineScheduler scheduler;
        scheduler.Start(1,
                        HoldsStarter(std::make_shared<StartsOnDestruction>(&scheduler, &alive, &accepted)));
        // The destructor starts its routine for owner 1, the very owner being stopped. The count
        // of 1 below shows that this newcomer survives the call.
        scheduler.StopOwner(1);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(scheduler.Count(), 1u);
        EXPECT_EQ(alive, 1);
        // Leaves a second starter suspended for the scheduler's destructor to meet. Its refused
        // Start sets accepted back to false, and the Idle frame it had built is destroyed too, so
        // alive ends at 0.
        scheduler.Start(2,
                        HoldsStarter(std::make_shared<StartsOnDestruction>(&scheduler, &alive, &accepted)));
    }
    EXPECT_FALSE(accepted);
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace spool::test
