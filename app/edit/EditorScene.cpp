/*
 * Builds the construction scene in code and saves it as a scene file. Write sets up a runtime of
 * its own, lets Build fill the active scene, then serializes the scene's roots. Build makes the
 * camera, light, board, construction kit, touch controller and session, and passes the last three
 * groups' components to BuildPanel. The panel's buttons hold a target component and a method name,
 * so what a press does is stored in the scene as data.
 */
#include "app/edit/EditorScene.h"

#include <vector>

#include "Scripts/ControlPoint.h"
#include "Scripts/InputSettings.h"
#include "Scripts/LevelCreator.h"
#include "Scripts/TouchController.h"
#include "Scripts/UIControl.h"
#include "app/content/ConstructionKit.h"
#include "app/edit/EditorSession.h"
#include "platform/camera/Camera.h"
#include "platform/core/Asset.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/SceneWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace spool {

namespace {

// The idle colour is used both for new buttons and as UIControl's inactive colour, so the two
// agree from the start.
constexpr Color kPanelIdle{0.85f, 0.86f, 0.88f, 1};
constexpr Color kPanelSelected{1.0f, 0.78f, 0.25f, 1};
constexpr Color kLabel{0.15f, 0.2f, 0.3f, 1};

/// A panel button at `at` (pixels from the bottom-left corner of a 1080 × 1920 screen).
Image* AddButton(GameObject& canvas, const std::string& label, const Vector2& at, const Vector2& size,
                 Component* target, const std::string& call, ControlArgument argument = {}) {
    GameObject* button = GameObject::Create(label, canvas.transform());
    auto* rect = button->AddComponent<RectTransform>();
    // Both anchors sit in the bottom-left corner, so the position is measured from there and
    // sizeDelta is the button's full size.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    auto* image = button->AddComponent<Image>();
    image->color = kPanelIdle;
    auto* click = button->AddComponent<Button>();
    // The method is bound by name as text, so renaming it, or its registration, means changing the
    // string given here as well.
    click->onClick.bindings.push_back({target, call, argument});
    GameObject* text = GameObject::Create("Label", button->transform());
    auto* textRect = text->AddComponent<RectTransform>();
    textRect->sizeDelta = size;
    auto* caption = text->AddComponent<Text>();
    caption->text = label;
    caption->fontSize = 34;
    caption->alignment = TextAnchor::MiddleCenter;
    // The label covers the whole button; as a raycast target it would take the touches meant for
    // the button under it.
    caption->raycastTarget = false;
    caption->color = kLabel;
    // The image is returned so that the caller can hand it to UIControl for tinting.
    return image;
}

void BuildPanel(TouchController& modes, LevelCreator& creator, EditorSession& session) {
    GameObject* canvas = GameObject::Create("Panel");
    canvas->AddComponent<Canvas>();
    auto* panel = canvas->AddComponent<UIControl>();
    panel->selectedColor = kPanelSelected;
    panel->inactiveColor = kPanelIdle;
    // Top row: the editing modes.
    const float top = 1840, w = 200, h = 80, gap = 10;
    // Columns lie 210 apart, at 120, 330, 540, 750 and 960, which fits five on a screen 1080 wide.
    auto x = [&](int column) { return 120 + column * (w + gap); };
    // Length and Height call the same method and differ only in the argument, true or false.
    panel->lengthMode = AddButton(*canvas, "Length", {x(0), top}, {w, h}, &modes, "LengthMode", true);
    panel->heightMode = AddButton(*canvas, "Height", {x(1), top}, {w, h}, &modes, "LengthMode", false);
    panel->deleteMode = AddButton(*canvas, "Delete", {x(2), top}, {w, h}, &modes, "DeleteMode");
    AddButton(*canvas, "Delete+", {x(3), top}, {w, h}, &modes, "LongDeleteMode");
    panel->cancelDelete = AddButton(*canvas, "Keep", {x(4), top}, {w, h}, &modes, "CancelDeleteMode");
    // Second row: the length of new parts.
    for (int length = 1; length <= 8; ++length)
        AddButton(*canvas, std::string("L").append(std::to_string(length)), {80.0f + (length - 1) * 131, top - 100}, {120, h},
                  &creator, "SetLength", length);
    // Bottom rows: a new strip of a colour, completing every strip.
    for (int c = 0; c < EditorScene::kPanelColours; ++c) {
        // Five colours fit in a row: 0 to 4 lie at height 200, and colour 5 wraps to column 0 at
        // height 100. The argument is the numeric value of the LineColor.
        const auto color = static_cast<LineColor>(c);
        AddButton(*canvas, std::string("+").append(LineColorName(color)), {x(c % 5), 200.0f - (c / 5) * 100}, {w, h}, &creator,
                  "CreateColoredLine", c);
    }
    // These share the height of the second colour row and start at column 2. That leaves room for
    // seven colours in all; an eighth would land on Try.
    AddButton(*canvas, "Try", {x(2), 100}, {w, h}, &session, "Try");
    AddButton(*canvas, "Complete", {x(3), 100}, {w, h}, &creator, "CompleteAllLines");
    AddButton(*canvas, "Save", {x(4), 100}, {w, h}, &session, "Save");
}

}  // namespace

void EditorScene::Build() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    // The camera looks along +z, so smaller z is nearer to it.
    camera->transform()->SetPosition({0, 0, -26});
    camera->AddComponent<Camera>();
    GameObject* light = GameObject::Create("Directional Light");
    light->transform()->SetLocalEulerAngles({50, -30, 0});
    light->AddComponent<Light>();

    GameObject* board = GameObject::Create("Board");
    // Slightly behind z = 0, so the board does not fight for depth with strips lying in that
    // plane.
    board->transform()->SetPosition({0, 0, 0.01f});
    board->transform()->SetLocalScale({40, 40, 1});
    board->AddComponent<MeshFilter>()->SetSharedMesh(AssetLibrary::Global().Find<Mesh>("HandleTile"));
    board->AddComponent<MeshRenderer>()->SetSharedMaterial(
        AssetLibrary::Global().Find<Material>("EditorBoard"));

    ConstructionKitObjects kit = ConstructionKit::Build();
    GameObject* input = GameObject::Create("Input");
    auto* modes = input->AddComponent<TouchController>();
    input->AddComponent<InputSettings>();
    GameObject* session = GameObject::Create("Session");
    auto* file = session->AddComponent<EditorSession>();
    // Comes last, because the bindings need the controller, the creator and the session to exist.
    BuildPanel(*modes, *kit.levelCreator, *file);
}

std::string EditorScene::Write(const std::filesystem::path& file) {
    // EditorSession has to be known by name before a scene that contains it is written.
    RegisterEditorComponents();
    // Must exist before Build, which creates its objects in the active scene. The root pointers
    // collected below are owned by this runtime and stay valid until it is destroyed.
    Runtime rt;
    Build();
    std::vector<const GameObject*> roots;
    for (const auto& root : rt.activeScene().roots()) roots.push_back(root.get());
    SaveResult saved = SceneWriter::WriteScene(roots);
    if (!saved.ok()) return file.string() + ": " + saved.error;
    return SceneWriter::WriteFile(saved.json, file);
}

}  // namespace spool
