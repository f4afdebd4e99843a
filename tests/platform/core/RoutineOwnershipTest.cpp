/*
 * Checks that a routine lives no longer than the activity of the object it was started on. The
 * routines count their steps through pointers to the test's local variables, so the counts show
 * exactly when a routine was resumed. Those variables must stay valid for as long as frames are
 * stepped.
 */
#include "CoreTestSupport.h"
#include "platform/log/Log.h"

using namespace spool;
using namespace spool::testing;

namespace {

// Never returns by itself, so it ends only when the runtime drops it while it is suspended at the
// co_await.
Routine Count(int* steps) {
    while (true) {
        ++*steps;
        co_await NextFrame{};
    }
}

Routine Forever(int* steps) {
    while (true) {
        ++*steps;
        co_await NextFrame{};
    }
}

Routine WaitOnChild(int* parentSteps, int* childSteps) {
    ++*parentSteps;
    co_await Forever(childSteps);
    ++*parentSteps;  // never reached: the child never ends
}

struct Runner : Component {};

}  // namespace

TEST_F(CoreTest, ARoutineRunsItsFirstStepAtOnceAndThenOncePerFrame) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    int steps = 0;
    r->StartCoroutine(Count(&steps));
    EXPECT_EQ(steps, 1);
    Frames(3);
    // One step at the start plus one for each of three frames.
    EXPECT_EQ(steps, 4);
}

TEST_F(CoreTest, RoutinesStopWhenTheirObjectIsDeactivatedOrRemoved) {
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    int steps = 0;
    RoutineHandle h = r->StartCoroutine(Count(&steps));
    Frames(1);
    go->SetActive(false);
    // Deactivating stops the routine during the call, without waiting for a frame.
    EXPECT_FALSE(rt.routines().IsRunning(h));
    Frames(2);
    EXPECT_EQ(steps, 2);
    // Re-activating does not bring the routine back.
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(steps, 2);

    int other = 0;
    h = r->StartCoroutine(Count(&other));
    Destroy(go);
    Frames(1);  // still runs in the frame of the Destroy
    EXPECT_EQ(other, 2);
    EXPECT_FALSE(rt.routines().IsRunning(h));
    Frames(2);
    EXPECT_EQ(other, 2);
}

TEST_F(CoreTest, ARoutineWaitingOnAChildStopsWithItsOwner) {
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    int parent = 0, child = 0;
    RoutineHandle h = r->StartCoroutine(WaitOnChild(&parent, &child));
    Frames(2);
    EXPECT_EQ(parent, 1);
    // The child also takes its first step at once, within StartCoroutine, and then one in each of
    // the two frames.
    EXPECT_EQ(child, 3);
    go->SetActive(false);
    Frames(2);
    EXPECT_EQ(child, 3);
    EXPECT_FALSE(rt.routines().IsRunning(h));
    // Neither the waiting parent nor the child it was waiting on is left behind.
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(CoreTest, StartingARoutineOnAnInactiveObjectLogsAnErrorAndStartsNothing) {
    GameObject* go = GameObject::Create("Sleeper");
    auto* r = go->AddComponent<Runner>();
    go->SetActive(false);
    // Capture is shared static state: it is cleared so that exactly one line is expected, and
    // switched off again at the end.
    Log::SetCaptureEnabled(true);
    Log::ClearCaptured();
    int steps = 0;
    RoutineHandle h = r->StartCoroutine(Count(&steps));
    EXPECT_FALSE(h);
    EXPECT_EQ(steps, 0);
    auto lines = Log::Captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("'Sleeper' is inactive"), std::string::npos);
    Log::SetCaptureEnabled(false);
}
