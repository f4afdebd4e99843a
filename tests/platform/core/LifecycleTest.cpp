/*
 * Checks when lifecycle calls arrive by comparing the whole journal that Recorder fills, so order
 * and missing calls count as well as those present. Awake and OnEnable follow directly from adding
 * or activating, while Start, Update and FixedUpdate need a stepped frame. Where a test clears the
 * journal midway, the next expectation covers only what happened since.
 */
#include "CoreTestSupport.h"

using namespace spool;
using namespace spool::testing;

using Lines = std::vector<std::string>;

TEST_F(CoreTest, AwakeAndOnEnableRunAtCreationStartWaitsForTheFirstFrame) {
    GameObject* go = GameObject::Create("A");
    AddRecorder(go, "a");
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable"}));
    Journal().clear();
    rt.time().fixedDeltaTime = 1.0f;  // no physics step in these frames
    Frames(2);
    EXPECT_EQ(Journal(), (Lines{"a.Start", "a.Update", "a.Update"}));
}

TEST_F(CoreTest, AComponentOnAnInactiveObjectAwakesWhenTheObjectIsFirstActivated) {
    GameObject* go = GameObject::Create("A");
    // Has to precede AddRecorder: on an active object Awake would run during the add.
    go->SetActive(false);
    AddRecorder(go, "a");
    Frames(1);
    EXPECT_TRUE(Journal().empty());
    go->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable"}));
    Journal().clear();
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"a.OnDisable", "a.OnEnable"}));  // Awake only once
}

TEST_F(CoreTest, DeactivatingAParentDisablesTheSubtreeAndActiveInHierarchyFollows) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    AddRecorder(child, "c");
    Journal().clear();
    parent->SetActive(false);
    // activeSelf is the child's own flag and is untouched by the parent; activeInHierarchy also
    // depends on the ancestors.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Journal(), (Lines{"c.OnDisable"}));
    Journal().clear();
    child->SetActive(false);  // no change in the hierarchy: no call
    parent->SetActive(true);
    EXPECT_TRUE(Journal().empty());
    child->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"c.OnEnable"}));
}

TEST_F(CoreTest, DisabledComponentsGetNoUpdateAndTheirStartWaitsUntilEnabled) {
    GameObject* go = GameObject::Create("A");
    Recorder* r = AddRecorder(go, "a");
    // Awake and OnEnable have already run by now, and this adds OnDisable; the clear below drops
    // all three.
    r->SetEnabled(false);
    Journal().clear();
    rt.time().fixedDeltaTime = 1.0f;
    Frames(2);
    EXPECT_TRUE(Journal().empty());
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(CoreTest, FixedUpdateRunsOncePerPhysicsStepOfScaledTime) {
    GameObject* go = GameObject::Create("A");
    AddRecorder(go, "a");
    rt.time().fixedDeltaTime = 0.02f;
    Journal().clear();
    // Each frame holds 2.5 steps, so the remainder has to carry over: dropping it would give 2 per
    // frame, 20 in all.
    Frames(10, 0.05f);  // half a second: 25 steps
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.FixedUpdate"), 25);
    Journal().clear();
    Time::SetTimeScale(0);
    Frames(10, 0.05f);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.FixedUpdate"), 0);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(CoreTest, ComponentsAddedDuringUpdateStartOnTheNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without this guard the second frame would add another recorder and its calls would
            // show up in the final list.
            if (done) return;
            done = true;
            gameObject()->AddComponent<Recorder>("late");
        }
    };
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Spawner>();
    rt.time().fixedDeltaTime = 1.0f;
    Frames(1);
    // The new component awakes inside the spawner's Update, but its Start and Update are held back
    // for the next frame.
    EXPECT_EQ(Journal(), (Lines{"late.Awake", "late.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}
