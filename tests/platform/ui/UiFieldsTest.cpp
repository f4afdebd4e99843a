/*
 * Reads UI scenes from JSON text and checks that fields, object references and asset names arrive
 * in the components, and that a bad value fails with a useful message. Both tests create a Runtime
 * and register the UI component types before they call SceneReader, since the text names
 * components by type.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/serialize/SceneReader.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponentTypes.h"

using namespace spool;

TEST(UiFieldsTest, UiScreensLoadFromSceneFilesWithLayoutWidgetsAndAnimatorStates) {
    Runtime rt;
    RegisterUiComponentTypes();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "MovesFly";
    // The animator state refers to its clip by name, so the clip has to be in the global library
    // before the scene is read.
    AssetLibrary::Global().Add(clip);
    // The slider points at id 2 before the child carrying that id appears in the text, so the
    // reference can be bound only once the child has been read.
    const char* scene = R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 1, "scaleMode": "ScaleWithScreenSize"}],
      "children": [
        {"name": "Bar", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [-40, 30], "pivot": [0.5, 1]},
            {"type": "Slider", "maxValue": 4, "value": 1, "fillRect": {"ref": 2}}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform", "id": 2}, {"type": "Image", "color": [0, 1, 0, 1]}]}]},
        {"name": "Moves", "components": [
            {"type": "RectTransform"},
            {"type": "Text", "text": "12", "fontSize": 40, "alignment": "MiddleCenter"},
            {"type": "Button", "interactable": false},
            {"type": "Animator", "states": [{"name": "Idle"}, {"name": "Fly", "clip": "MovesFly"}],
             "transitions": [{"from": "Idle", "to": "Fly", "conditions": [{"parameter": "Fly", "mode": "Trigger"}]}]}]}]}]})";
    LoadResult result = SceneReader::ReadSceneText(scene, "ui.json");
    // Stops the test here on a failed load, because the lines below index into the loaded roots.
    ASSERT_TRUE(result.ok()) << result.error;
    GameObject& root = *result.roots[0];
    EXPECT_EQ(root.GetComponent<Canvas>()->referenceResolution, Vector2(720, 1280));
    GameObject& bar = *root.children()[0];
    auto* slider = bar.GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1);
    // The reference must lead to the very RectTransform created for the child, not to an equal
    // copy.
    EXPECT_EQ(slider->fillRect.get(), bar.children()[0]->GetComponent<RectTransform>());
    EXPECT_EQ(bar.GetComponent<RectTransform>()->sizeDelta, Vector2(-40, 30));
    GameObject& moves = *root.children()[1];
    EXPECT_EQ(moves.GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(moves.GetComponent<Button>()->interactable);
    auto* animator = moves.GetComponent<Animator>();
    ASSERT_EQ(animator->states.size(), 2u);
    // Compares with the pointer registered above, so the state has to share the library's clip.
    EXPECT_EQ(animator->states[1].clip, clip);
    EXPECT_EQ(animator->transitions[0].conditions[0].mode, AnimatorCondition::Mode::Trigger);
    // The library is global and outlives this test's Runtime; clearing it keeps the clip out of
    // later tests.
    AssetLibrary::Global().Clear();
}

TEST(UiFieldsTest, AnUnknownAlignmentIsAnErrorNamingTheField) {
    Runtime rt;
    RegisterUiComponentTypes();
    // The second argument is the name under which the text is reported; the checks below look for
    // it and for the field in the error.
    LoadResult result = SceneReader::ReadSceneText(
        R"({"objects": [{"name": "T", "components": [{"type": "Text", "alignment": "Centre"}]}]})",
        "hud.json");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("hud.json"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("alignment"), std::string::npos) << result.error;
}
