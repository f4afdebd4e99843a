// Named operations bound in scene files and called by name.
#include "platform/core/Scene.h"
#include "platform/serialize/SceneReader.h"
#include "tests/platform/serialize/SerializeTestSupport.h"

namespace spool::testing {
namespace {

class ControlsTest : public SerializeTest {};

// The list switches between the targets, Two, One, Two, One, One, so calls grouped by target or
// made in object order would give a different log.
TEST_F(ControlsTest, ListenerListCallsItsBindingsInTheListedOrder) {
    LoadResult r = SceneReader::ReadSceneText(R"({"objects": [
        {"name": "One", "components": [{"type": "Counter", "id": 1}]},
        {"name": "Two", "components": [{"type": "Counter", "id": 2}]},
        {"name": "Button", "components": [{"type": "Probe", "onDone": [
            {"target": {"ref": 2}, "call": "Press"},
            {"target": {"ref": 1}, "call": "Add", "arg": 3},
            {"target": {"ref": 2}, "call": "Scale", "arg": 1},
            {"target": {"ref": 1}, "call": "Say", "arg": "hi"},
            {"target": {"ref": 1}, "call": "Press"}]}]}]})",
                                              "ui.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // Taken before the roots are moved into the scene. Moving a unique_ptr passes on ownership but
    // leaves the object at its address, so the pointer stays good.
    GameObject* button = r.roots[2].get();
    rt.activeScene().AddRoots(std::move(r.roots));
    button->GetComponent<Probe>()->onDone.Invoke();
    EXPECT_EQ(Counter::Calls(),
              (std::vector<std::string>{"Two.Press", "One.Add 3", "Two.Scale 1", "One.Say hi", "One.Press"}));
}

TEST_F(ControlsTest, BindingToARemovedTargetWarnsAndTheRestStillRun) {
    GameObject* gone = GameObject::Create("Gone");
    GameObject* kept = GameObject::Create("Kept");
    ControlList list;
    // The binding that will lose its target comes first, so a list that gave up at the first
    // failure would never reach Kept.
    list.bindings = {{Ref<Component>(gone->AddComponent<Counter>()), "Press", {}},
                     {Ref<Component>(kept->AddComponent<Counter>()), "Press", {}}};
    DestroyImmediate(gone);
    list.Invoke();
    EXPECT_EQ(Counter::Calls(), (std::vector<std::string>{"Kept.Press"}));
    EXPECT_TRUE(Logged("its target was removed"));
}

// An empty string means success. Both unsuitable counters are created before the one expected, so
// taking the first of the type without checking its state would log Hidden or Off.
TEST_F(ControlsTest, InvokeByNameCallsTheFirstActiveEnabledComponentOfTheType) {
    GameObject::Create("Hidden")->AddComponent<Counter>();
    GameObject::Find("Hidden")->SetActive(false);
    // Here the object stays active and just the component is disabled; Hidden above is the
    // opposite case.
    GameObject::Create("Off")->AddComponent<Counter>()->SetEnabled(false);
    GameObject::Create("Shown")->AddComponent<Counter>();
    EXPECT_EQ(Controls::InvokeByName("Counter.Press"), "");
    EXPECT_EQ(Counter::Calls(), (std::vector<std::string>{"Shown.Press"}));
}

TEST_F(ControlsTest, InvokeByNameExplainsWhyNothingWasCalled) {
    struct Case {
        const char* name;
        std::string error;
    };
    // No Counter is created in this test. Counter.Add still complains about its argument, so the
    // argument is checked before a component is looked for, and only Counter.Press gets as far as
    // the search.
    const Case cases[] = {
        {"Counter.Prss", R"(no control named "Counter.Prss")"},
        {"Press", R"("Press" is not a control name; write Type.Operation)"},
        {"Counter.Add", "Counter.Add takes an integer"},
        {"Counter.Press", "no active Counter in the loaded scenes for Counter.Press"},
    };
    for (const Case& c : cases) EXPECT_EQ(Controls::InvokeByName(c.name), c.error) << c.name;
    EXPECT_TRUE(Counter::Calls().empty());
}

}  // namespace
}  // namespace spool::testing
