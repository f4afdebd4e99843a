/*
 * Lets a scenario drive a GameHost and look at its screen without a window. Touches are forced
 * into the scripted source before a step, state is read through the dump functions, and screen
 * points are worked out from the live scene. Buttons can be reached in two ways: ClickButton goes
 * by scene path, while Press goes by the control a button is bound to. PressableButton holds the
 * rules for what a player could press, shared by Press and PressRefusal.
 */
#include "app/sim/HeadlessSimHost.h"

#include "app/host/StateDump.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Controls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiOverlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace spool::sim {

void HeadlessSimHost::Step(const std::optional<TouchEvent>& touch) {
    if (touch) {
        // The touch's phase is used as an index, so this order must match the order of the phases
        // in TouchEvent.
        static const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                            TouchPhase::Ended, TouchPhase::Canceled};
        // The touch is set before the step so that this same frame sees it.
        game_.touches().Force(phases[static_cast<int>(touch->phase)], touch->position);
    }
    game_.Step();
}

nlohmann::json HeadlessSimHost::Dump() { return DumpState(game_); }

nlohmann::json HeadlessSimHost::DumpSections(std::span<const std::string_view> names) {
    return spool::DumpSections(game_, names);
}

nlohmann::json HeadlessSimHost::DumpSettleState() { return spool::DumpSettleState(); }

std::optional<Vector2> HeadlessSimHost::PivotScreenPoint(int index) {
    static constexpr std::string_view kPivots[] = {"pivots"};
    nlohmann::json dump = DumpSections(kPivots);
    const auto& pivots = dump["pivots"];
    // If the dump has no pivots section, the lookup above yields null, whose size is 0, so each
    // index is refused here.
    if (index < 0 || index >= static_cast<int>(pivots.size())) return std::nullopt;
    const auto& screen = pivots[index]["screen"];
    return Vector2(screen[0].get<float>(), screen[1].get<float>());
}

namespace {

/// The active object at a '/'-separated path of names from a root of the active scene.
Transform* FindActive(Runtime* rt, const std::string& path) {
    if (!rt || path.empty()) return nullptr;
    const size_t slash = path.find('/');
    // For "Canvas/Menu/Play" the root name is "Canvas" and "Menu/Play" is looked up below it.
    // Without a slash the whole path is the root's name.
    const std::string rootName = path.substr(0, slash);
    for (const auto& owned : rt->activeScene().roots()) {
        GameObject* root = owned.get();
        // Several roots may share a name. One that is inactive, or has no active object at the
        // path, does not end the search.
        if (root->name != rootName || !root->activeInHierarchy()) continue;
        Transform* t = slash == std::string::npos ? root->transform() : root->transform()->Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t;
    }
    return nullptr;
}

}  // namespace

bool HeadlessSimHost::ClickButton(const std::string& path) {
    // Only the object's active state and its Button component are checked here; whether something
    // covers it is a matter for PressableButton.
    Transform* t = FindActive(game_.runtime(), path);
    Button* button = t ? t->GetComponent<Button>() : nullptr;
    if (!button) return false;
    button->Click();
    // Unlike Press, a click also runs one frame.
    game_.Step();
    return true;
}

std::optional<Vector2> HeadlessSimHost::ObjectScreenPoint(const std::string& path) {
    Camera* camera = Camera::main();
    // Without a main camera there is no result, not even for a UI element, which does not need
    // one.
    Transform* t = camera ? FindActive(game_.runtime(), path) : nullptr;
    if (!t) return std::nullopt;
    // A UI element is touched at the middle of its rectangle on the screen.
    if (auto* rect = t->GetComponent<RectTransform>()) {
        // The rectangle is x, y, width, height: x 100 and width 60 give a middle of 130.
        const Vector4 r = rect->ScreenRect(game_.options().width, game_.options().height);
        return Vector2(r.x + r.z / 2, r.y + r.w / 2);
    }
    // An object in the world is touched at the centre of the first collider found on it or below
    // it, since its own position may lie outside the part that takes touches. Without a collider
    // its position has to do.
    Vector3 at = t->position();
    if (auto* collider = t->gameObject()->GetComponentInChildren<Collider>()) at = collider->bounds().center;
    const Vector3 screen = camera->WorldToScreenPoint(at);
    return Vector2(screen.x, screen.y);
}

Vector2 HeadlessSimHost::ScreenSize() {
    return {float(game_.options().width), float(game_.options().height)};
}

float HeadlessSimHost::FrameTime() { return game_.options().frameTime; }

namespace {

// Finds the buttons whose click runs `name`, written as component type, dot, operation. Hidden
// buttons are included, so that PressableButton can report them as hidden.
std::vector<Button*> ButtonsBoundTo(Runtime& rt, const std::string& name) {
    std::vector<Button*> out;
    for (Button* button : rt.FindObjectsOfType<Button>(true))
        for (const ControlBinding& binding : button->onClick.bindings) {
            Component* target = binding.target.get();
            if (target && std::string(ComponentTypes::NameOf(*target)) + "." + binding.operation == name) {
                out.push_back(button);
                // A button with two matching bindings is listed once.
                break;
            }
        }
    return out;
}

/// The topmost UI element that catches taps at the screen point: the last one drawn.
GameObject* TapTargetAt(Runtime& rt, const Vector2& point, int width, int height) {
    // Canvases and their objects are visited in drawing order, so each later hit replaces the
    // earlier one and the topmost remains.
    GameObject* hit = nullptr;
    for (Canvas* canvas : UiOverlay::CanvasesInDrawOrder(rt))
        canvas->gameObject()->ForEachInSubtree([&](GameObject* go) {
            // A return in here skips only this object; the walk goes on to the others.
            if (!go->activeInHierarchy()) return;
            auto* rect = go->GetComponent<RectTransform>();
            if (!rect || !rect->Space(width, height).Contains(point)) return;
            for (Graphic* graphic : go->GetComponents<Graphic>())
                if (graphic->raycastTarget && graphic->enabled()) {
                    hit = go;
                    return;
                }
        });
    return hit;
}

// Counts the root itself as within, and gives false for a null object.
bool IsWithin(const GameObject* object, const GameObject* root) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

}  // namespace

// Tries the buttons bound to `name` in turn and returns the first that passes each test. A null
// result with an empty refusal means that no button is bound to the name or that there is no
// runtime.
Button* HeadlessSimHost::PressableButton(const std::string& name, std::string& refusal) {
    Runtime* rt = game_.runtime();
    refusal.clear();
    if (!rt) return nullptr;
    const int width = game_.options().width, height = game_.options().height;
    // The first reason found is reported: buttons in play order their controls on screen first.
    auto refuse = [&](const std::string& why) {
        if (refusal.empty()) refusal = why;
    };
    for (Button* button : ButtonsBoundTo(*rt, name)) {
        GameObject* object = button->gameObject();
        const std::string path = object->transform()->Path();
        if (!object->activeInHierarchy()) {
            refuse("press " + name + ": its button '" + path + "' is hidden");
            continue;
        }
        if (!button->interactable || !button->enabled()) {
            refuse("press " + name + ": its button '" + path + "' is inactive");
            continue;
        }
        auto* rect = object->GetComponent<RectTransform>();
        // Without a rectangle there is no screen point to test, so the button is accepted as it
        // is.
        if (!rect) return button;
        const Vector4 r = rect->Space(width, height).screenRect();
        const Vector2 centre(r.x + r.z / 2, r.y + r.w / 2);
        GameObject* top = TapTargetAt(*rt, centre, width, height);
        // A hit on a child, such as the button's label, counts as the button. When nothing catches
        // taps at the centre, nothing covers it either.
        if (top && !IsWithin(top, object)) {
            refuse("press " + name + ": its button '" + path + "' is covered by '" + top->transform()->Path() + "'");
            continue;
        }
        // An earlier button may have left a reason, which no longer matters once one can be
        // pressed.
        refusal.clear();
        return button;
    }
    return nullptr;
}

// An empty text means there is no objection. Nothing is pressed here.
std::string HeadlessSimHost::PressRefusal(const std::string& name) {
    std::string refusal;
    PressableButton(name, refusal);
    if (!refusal.empty()) return refusal;
    Runtime* rt = game_.runtime();
    // A control no button is bound to cannot be pressed by a player at all.
    const size_t dot = name.find('.');
    // The name is split at its first dot. One without a dot, or one that Controls::Find does not
    // know, gets no reason from this check.
    const bool known = dot != std::string::npos &&
                       Controls::Find(std::string_view(name).substr(0, dot), std::string_view(name).substr(dot + 1));
    if (rt && known && ButtonsBoundTo(*rt, name).empty())
        return "press " + name + ": no button is bound to it, so a player cannot press it";
    return "";
}

std::string HeadlessSimHost::Press(const std::string& name) {
    // A control bound to a button is pressed as that button would be: with the button's argument.
    std::string refusal;
    // Only the matching binding is invoked, not the button's whole click. The refusal is not
    // returned: if no button can be pressed, the control is invoked directly below, so a caller
    // who wants the player's limits has to ask PressRefusal first.
    if (Button* button = PressableButton(name, refusal)) {
        for (const ControlBinding& binding : button->onClick.bindings) {
            Component* target = binding.target.get();
            if (target && std::string(ComponentTypes::NameOf(*target)) + "." + binding.operation == name) {
                binding.Invoke();
                return "";
            }
        }
    }
    return Controls::InvokeByName(name);
}

std::string HeadlessSimHost::Relaunch() { return game_.Relaunch(); }

std::string HeadlessSimHost::Screenshot(const std::string& path) {
    // Capturing needs a host that was started with a renderer, so this is told apart from a failed
    // capture.
    if (!game_.gpu()) return "screenshot needs a renderer: run spool sim with --shots DIR (or --gpu)";
    std::string error;
    game_.render().CaptureFrame(path, error);
    return error;
}

}  // namespace spool::sim
