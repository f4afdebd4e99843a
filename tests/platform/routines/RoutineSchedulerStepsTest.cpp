/*
 * Checks when a routine takes its steps and in what order routines are resumed. The first step
 * runs inside Start; later ones run in ResumeFrame or ResumeEndOfFrame, according to what the
 * routine awaits. The routine pass doesn't resume a routine started during it, and a time wait
 * counts only frames after the one it began in. Events end in the frame number and u, r or e, for
 * a step inside Start, in the routine pass or at the end of the frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/routines/RoutineTestSupport.h"

namespace spool::test {
namespace {

using ::testing::ElementsAre;

// The end is noted one frame after the last step: with 2 steps and a start in frame 1 the events
// are A@1u, A@2r and A end@3r.
Routine NoteEachFrame(FrameDriver* d, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        d->Note(name);
        co_await NextFrame{};
    }
    d->Note(name + " end");
}

Routine NoteOnce(FrameDriver* d, std::string name) {
    d->Note(name);
    co_return;
}

// Started in Update, before this frame's routine phase: that phase must not count as "the next frame".
TEST(RoutineScheduler, FirstStepRunsInsideStartAndLaterStepsOncePerFollowingFrame) {
    FrameDriver d;
    d.BeginFrame();
    RoutineHandle h = d.scheduler.Start(7, NoteEachFrame(&d, "A", 2));
    EXPECT_THAT(d.events, ElementsAre("A@1u"));
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(d.scheduler.Count(), 1u);
    d.FinishFrame();
    d.StepFrames(3);
    EXPECT_THAT(d.events, ElementsAre("A@1u", "A@2r", "A end@3r"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(d.scheduler.Count(), 0u);
}

// The handle is not empty, as a routine did start, but that routine no longer runs. Converting to
// bool and IsRunning answer different questions.
TEST(RoutineScheduler, RoutineEndingInItsFirstStepReturnsAnEndedHandle) {
    FrameDriver d;
    RoutineHandle h = d.scheduler.Start(1, NoteOnce(&d, "A"));
    EXPECT_TRUE(static_cast<bool>(h));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(d.scheduler.IsRunning(h));
    EXPECT_EQ(d.scheduler.Count(), 0u);
    EXPECT_THAT(d.events, ElementsAre("A@0u"));
}

// Moving out of moved leaves it empty, so Start has nothing to run. taken holds the routine but
// isn't started, so no event appears.
TEST(RoutineScheduler, EmptyRoutineStartsNothingAndGivesAnEmptyHandle) {
    FrameDriver d;
    Routine moved = NoteOnce(&d, "A");
    Routine taken = std::move(moved);
    RoutineHandle h = d.scheduler.Start(1, std::move(moved));
    EXPECT_FALSE(static_cast<bool>(h));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(d.events.empty());
    EXPECT_FALSE(static_cast<bool>(RoutineHandle{}));
}

// The body doesn't run before Start, so the closing brace destroys a coroutine that has not taken
// a step.
TEST(RoutineScheduler, UnstartedRoutineNeverRunsAndFreesItsFrame) {
    FrameDriver d;
    { Routine r = NoteOnce(&d, "A"); }
    d.StepFrame();
    EXPECT_TRUE(d.events.empty());
}

// Resuming follows the order of the Start calls, not the place in storage; going by slot would put
// C before B.
TEST(RoutineScheduler, RoutinesResumeInStartOrderEvenWhenSlotsAreReused) {
    FrameDriver d;
    RoutineHandle a = d.scheduler.Start(1, NoteEachFrame(&d, "A", 100));
    d.scheduler.Start(1, NoteEachFrame(&d, "B", 100));
    d.scheduler.Stop(a);
    d.scheduler.Start(1, NoteEachFrame(&d, "C", 100));  // takes A's slot, still runs after B
    d.scheduler.Start(1, NoteEachFrame(&d, "D", 100));
    d.events.clear();
    d.StepFrames(2);
    EXPECT_THAT(d.events, ElementsAre("B@1r", "C@1r", "D@1r", "B@2r", "C@2r", "D@2r"));
}

Routine StartOtherAndNote(FrameDriver* d) {
    d->Note("outer before");
    d->scheduler.Start(2, NoteEachFrame(d, "inner", 1));
    d->Note("outer after");
    co_await NextFrame{};
    d->Note("outer resumed");
}

// The first step of inner runs within Start, between the outer routine's two notes. In frame 1 the
// outer routine still comes first, because it got its place in the order before its first step
// ran, and so before inner.
TEST(RoutineScheduler, RoutineStartedInsideARoutineRunsItsFirstStepAtOnce) {
    FrameDriver d;
    d.scheduler.Start(1, StartOtherAndNote(&d));
    EXPECT_THAT(d.events, ElementsAre("outer before@0u", "inner@0u", "outer after@0u"));
    d.StepFrame();
    EXPECT_THAT(d.events, ElementsAre("outer before@0u", "inner@0u", "outer after@0u", "outer resumed@1r",
                                      "inner end@1r"));
}

Routine StartLaterEachFrame(FrameDriver* d, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
        d->scheduler.Start(2, NoteEachFrame(d, "spawn" + std::to_string(i), 1));
    }
}

// The spawned routine is appended behind its starter in the order; the pass that started it must not
// pick it up as well.
TEST(RoutineScheduler, RoutineStartedDuringTheRoutinePhaseIsResumedOnlyNextFrame) {
    // In frame 2 the starter is resumed first and starts spawn1, and only then does spawn0 reach
    // its end, as it stands behind the starter in the order.
    FrameDriver d;
    d.scheduler.Start(1, StartLaterEachFrame(&d, 2));
    d.StepFrames(3);
    EXPECT_THAT(d.events, ElementsAre("spawn0@1r", "spawn1@2r", "spawn0 end@2r", "spawn1 end@3r"));
}

// name and kinds are taken by value because the coroutine outlives the call; a reference to a
// caller's temporary would dangle at the first resume.
Routine Waits(FrameDriver* d, std::string name, std::vector<int> kinds) {
    for (int kind : kinds) {
        if (kind == 0) co_await NextFrame{};
        if (kind == 1) co_await EndOfFrame{};
        d->Note(name);
    }
}

struct WaitCase {
    const char* name;
    std::vector<int> waits;  // 0 = NextFrame, 1 = EndOfFrame
    std::vector<std::string> expected;
};

// The two phases are separate chances within one frame, so "next, end" finishes both waits in
// frame 1, whereas two waits of the same kind need two frames. A routine started in frame 0 can
// still use the end of that frame, but its NextFrame is met at 1r at the earliest.
TEST(RoutineScheduler, EachWaitResumesInItsPhaseAtMostOncePerFrame) {
    const std::vector<WaitCase> cases = {
        {"next, next", {0, 0}, {"W@1r", "W@2r"}},
        {"end, end", {1, 1}, {"W@0e", "W@1e"}},
        {"next, end", {0, 1}, {"W@1r", "W@1e"}},
        {"end, next, end", {1, 0, 1}, {"W@0e", "W@1r", "W@1e"}},
        {"end, end, next", {1, 1, 0}, {"W@0e", "W@1e", "W@2r"}},
    };
    for (const WaitCase& c : cases) {
        FrameDriver d;
        d.scheduler.Start(1, Waits(&d, "W", c.waits));
        d.FinishFrame();  // the rest of frame 0
        d.StepFrames(4);
        EXPECT_EQ(d.events, c.expected) << c.name;
    }
}

Routine WaitSeconds(FrameDriver* d, float seconds) {
    co_await WaitForSeconds{seconds};
    d->Note("done");
}

struct SecondsCase {
    float seconds;
    float deltaTime;
    int expectedFrame;
};

// Time adds up frame by frame until it reaches the wanted seconds: 1.0 at 0.3 goes 0.3, 0.6, 0.9,
// 1.2 and ends on frame 4. Zero and negative times still wait one frame. 1/60 has no exact binary
// form, so rounding must not shift the 30th or 60th frame by one.
TEST(RoutineScheduler, WaitForSecondsResumesOnTheFirstFrameThatReachesTheTime) {
    const std::vector<SecondsCase> cases = {
        {0.5f, 1.0f / 60.0f, 30}, {1.0f, 1.0f / 60.0f, 60}, {0.1f, 0.05f, 2}, {1.0f, 0.3f, 4},
        {0.0f, 1.0f / 60.0f, 1},  {-2.0f, 0.1f, 1},         {0.31f, 0.1f, 4},
    };
    for (const SecondsCase& c : cases) {
        FrameDriver d;
        d.scheduler.Start(1, WaitSeconds(&d, c.seconds));
        // Five frames more than needed, so a late note fails by its frame number and a repeated
        // one by the event count.
        d.StepFrames(c.expectedFrame + 5, c.deltaTime);
        ASSERT_EQ(d.events.size(), 1u) << c.seconds << " s at " << c.deltaTime;
        EXPECT_EQ(d.events[0], "done@" + std::to_string(c.expectedFrame) + "r")
            << c.seconds << " s at " << c.deltaTime;
    }
}

// A delta of 0 adds no time however many frames pass, so the routine goes on only when frame 1001
// brings the 0.01 s.
TEST(RoutineScheduler, WaitForSecondsNeverResumesWhileTimeIsStopped) {
    FrameDriver d;
    RoutineHandle h = d.scheduler.Start(1, WaitSeconds(&d, 0.01f));
    d.StepFrames(1000, 0.0f);
    EXPECT_TRUE(d.events.empty());
    EXPECT_TRUE(h.IsRunning());
    d.StepFrame(0.01f);
    EXPECT_THAT(d.events, ElementsAre("done@1001r"));
}

Routine NextThenWaitSeconds(FrameDriver* d, float seconds) {
    co_await NextFrame{};
    d->Note("waiting");
    co_await WaitForSeconds{seconds};
    d->Note("done");
}

// The frame whose pass started the wait has already been spent; only later frames count.
TEST(RoutineScheduler, WaitStartedDuringTheRoutinePhaseCountsFromTheNextFrame) {
    // Frames 2 and 3 bring 0.1 s each, which gives 3r; counting frame 1 as well would give 2r.
    FrameDriver d;
    d.scheduler.Start(1, NextThenWaitSeconds(&d, 0.2f));
    d.StepFrames(5, 0.1f);
    EXPECT_THAT(d.events, ElementsAre("waiting@1r", "done@3r"));
}

// A loop that never calls ResumeEndOfFrame still steps its routines once per ResumeFrame.
TEST(RoutineScheduler, EachRoutinePhaseIsANewFrameWhenTheEndOfFrameIsNeverResumed) {
    FrameDriver d;
    d.scheduler.Start(1, NoteEachFrame(&d, "A", 5));
    d.events.clear();
    for (int i = 0; i < 3; ++i) d.scheduler.ResumeFrame(0.1f);
    EXPECT_EQ(d.events.size(), 2u);  // the first call is still the frame A was started in
}

// Once the frame loop marks frame starts, a routine started after the end of a frame (a scene being
// built, a removal) waits only for the next frame; without the marks it would count as started in it.
TEST(RoutineScheduler, RoutineStartedAfterTheEndOfAFrameResumesInTheNextOneWhenFramesAreMarked) {
    // Unmarked, the second frame() still counts as the frame the routine was started in, so steps
    // stays 0 until the third. Marked, the second takes the step, and the total stays 1 because
    // the routine has then ended.
    for (bool marked : {true, false}) {
        RoutineScheduler scheduler;
        int steps = 0;
        auto frame = [&] {
            if (marked) scheduler.BeginFrame();
            scheduler.ResumeFrame(0.1f);
            scheduler.ResumeEndOfFrame();
        };
        frame();
        // The lambda captures nothing and gets the counter as an argument. Arguments are copied
        // into the coroutine frame, whereas captures would be read through the lambda object,
        // which is gone after this statement.
        scheduler.Start(1, [](int* n) -> Routine {
            co_await NextFrame{};
            ++*n;
        }(&steps));
        frame();
        EXPECT_EQ(steps, marked ? 1 : 0) << marked;
        frame();
        EXPECT_EQ(steps, 1) << marked;
    }
}

Routine StartAtEndOfFrame(FrameDriver* d) {
    co_await EndOfFrame{};
    d->scheduler.Start(2, Waits(d, "spawned", {1, 0}));
}

TEST(RoutineScheduler, RoutineStartedAtTheEndOfAFrameWaitsForTheNextEndOfFrame) {
    FrameDriver d;
    d.scheduler.Start(1, StartAtEndOfFrame(&d));
    d.StepFrames(2);
    EXPECT_THAT(d.events, ElementsAre("spawned@1e", "spawned@2r"));
}

Routine NoteScheduler(FrameDriver* d, std::vector<RoutineScheduler*>* seen,
                      std::vector<RoutineOwner>* owners) {
    seen->push_back(RoutineScheduler::Current());
    owners->push_back(RoutineScheduler::CurrentOwner());
    d->scheduler.Start(9, [](std::vector<RoutineOwner>* o) -> Routine {
        o->push_back(RoutineScheduler::CurrentOwner());
        co_return;
    }(owners));
    owners->push_back(RoutineScheduler::CurrentOwner());
    co_await NextFrame{};
    seen->push_back(RoutineScheduler::Current());
}

// The owner is 4 before the nested Start, 9 inside the nested routine and 4 again after it, so
// Start has to restore the outer context when the nested step returns. Outside any step Current is
// null and the owner is 0.
TEST(RoutineScheduler, CurrentNamesTheResumingSchedulerAndOwnerOnlyDuringASteps) {
    FrameDriver d;
    std::vector<RoutineScheduler*> seen;
    std::vector<RoutineOwner> owners;
    EXPECT_EQ(RoutineScheduler::Current(), nullptr);
    d.scheduler.Start(4, NoteScheduler(&d, &seen, &owners));
    EXPECT_EQ(RoutineScheduler::Current(), nullptr);
    EXPECT_EQ(RoutineScheduler::CurrentOwner(), 0u);
    d.StepFrame();
    EXPECT_THAT(seen, ElementsAre(&d.scheduler, &d.scheduler));
    EXPECT_THAT(owners, ElementsAre(4u, 9u, 4u));
}

Routine ResumeFrameFromInside(FrameDriver* d) {
    d->scheduler.BeginFrame();  // from a first step, outside any phase
    co_await NextFrame{};
    d->scheduler.ResumeFrame(1.0f);
    d->scheduler.ResumeEndOfFrame();
    d->Note("after nested call");
}

// Three nested calls give three errors: BeginFrame from the first step inside Start, then
// ResumeFrame and ResumeEndOfFrame from the step in frame 1. If the nested ResumeFrame were
// carried out, it could resume other routines from within a pass already under way; here "other"
// is stepped just once, after the nested calls return.
TEST(RoutineScheduler, PhaseCalledFromInsideARoutineIsIgnoredAndReported) {
    FrameDriver d;
    d.scheduler.Start(1, ResumeFrameFromInside(&d));
    d.scheduler.Start(1, NoteEachFrame(&d, "other", 3));
    d.events.clear();
    d.StepFrame();
    EXPECT_THAT(d.events, ElementsAre("after nested call@1r", "other@1r"));
    ASSERT_EQ(d.errors.size(), 3u);
    EXPECT_NE(d.errors[0].find("from inside a routine"), std::string::npos);
}

}  // namespace
}  // namespace spool::test
