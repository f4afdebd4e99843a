/*
 * Finds the button under a screen point and carries one press through to its release. Press
 * remembers the button it hit, and Release clicks it only if the same search finds that button
 * again. Both must be given points in the pixel space of the passed width and height.
 */
#include "platform/ui/UiPointer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiOverlay.h"

namespace spool {

Button* UiPointer::ButtonAt(Runtime& runtime, const Vector2& point, int width, int height) {
    Button* hit = nullptr;
    // Later canvases and later elements draw on top, so the last hit wins.
    for (Canvas* canvas : UiOverlay::CanvasesInDrawOrder(runtime)) {
        canvas->gameObject()->ForEachInSubtree([&](GameObject* go) {
            if (!go->activeInHierarchy()) return;
            auto* button = go->GetComponent<Button>();
            auto* rect = go->GetComponent<RectTransform>();
            if (button && rect && button->interactable && button->enabled() &&
                rect->Space(width, height).Contains(point))
                hit = button;
        });
    }
    return hit;
}

bool UiPointer::Press(Runtime& runtime, const Vector2& point, int width, int height) {
    Button* button = ButtonAt(runtime, point, width, height);
    pressed_ = button;
    capturing_ = button != nullptr;
    return capturing_;
}

bool UiPointer::Release(Runtime& runtime, const Vector2& point, int width, int height) {
    if (!capturing_) return false;
    capturing_ = false;
    Button* pressed = pressed_.get();
    // The state is cleared before Click, so a handler that comes back to this pointer finds it
    // idle. The raw pointer was taken first because Reset drops it.
    pressed_.Reset();
    if (pressed && ButtonAt(runtime, point, width, height) == pressed) pressed->Click();
    return true;
}

}  // namespace spool
