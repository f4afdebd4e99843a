// The frame loop visits only components whose type has a frame call, and still makes every call
// a type has, in the order the components were added, whatever was removed or switched between.
#include <gtest/gtest.h>

#include <memory>

#include "CoreTestSupport.h"

using namespace spool;
using namespace spool::testing;
using Lines = std::vector<std::string>;

namespace {

/// Has only a LateUpdate.
struct LateOnly : Component {
    void LateUpdate() override { Journal().push_back("late.LateUpdate"); }
};

/// Overrides Update where the frame loop's type check cannot see it.
class PrivateUpdate : public Component {
    void Update() override { Journal().push_back("private.Update"); }
};

/// Inherits Update and FixedUpdate from its base and adds nothing.
struct InheritsCalls : Recorder {
    InheritsCalls() : Recorder("inherited") {}
};

/// No frame call at all.
struct Still : Component {};

struct FrameCallsTest : CoreTest {
    /// The frame calls of one frame with one physics step.
    Lines CallsOfOneFrame() {
        rt.time().fixedDeltaTime = 1.0f / 60;
        Journal().clear();
        Frames(1);
        Lines calls;
        for (const std::string& line : Journal())
            if (line.ends_with("Update")) calls.push_back(line);
        return calls;
    }
};

}  // namespace

TEST_F(FrameCallsTest, EveryCallATypeHasIsMadeWhereverItIsDeclaredAndHoweverTheComponentWasMade) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Still>();
    go->AddComponent<LateOnly>();
    go->AddComponent<PrivateUpdate>();
    go->AddComponent<InheritsCalls>();
    go->AddComponent(std::make_unique<Recorder>("handed"));  // made elsewhere: every call is tried
    EXPECT_EQ(CallsOfOneFrame(), (Lines{"inherited.FixedUpdate", "handed.FixedUpdate", "private.Update",
                                        "inherited.Update", "handed.Update", "late.LateUpdate"}));
}

TEST_F(FrameCallsTest, CallsKeepTheOrderComponentsWereAddedInThroughRemovalsAndSwitches) {
    GameObject* go = GameObject::Create("A");
    Recorder* a = AddRecorder(go, "a");
    go->AddComponent<Still>();
    Recorder* b = AddRecorder(GameObject::Create("B"), "b");
    go->AddComponent<Still>();
    AddRecorder(go, "c");
    const Lines updatesABC{"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate",
                           "a.Update",      "b.Update",      "c.Update"};
    EXPECT_EQ(CallsOfOneFrame(), updatesABC);

    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(CallsOfOneFrame(), (Lines{"c.FixedUpdate", "c.Update"})) << "switched off and deactivated";
    b->gameObject()->SetActive(true);
    a->SetEnabled(true);
    EXPECT_EQ(CallsOfOneFrame(), updatesABC) << "back on: in the order they were added, not switched";

    Destroy(b->gameObject());
    Frames(1);  // the removal happens at the frame's end
    AddRecorder(go, "d");
    EXPECT_EQ(CallsOfOneFrame(),
              (Lines{"a.FixedUpdate", "c.FixedUpdate", "d.FixedUpdate", "a.Update", "c.Update", "d.Update"}));
}
