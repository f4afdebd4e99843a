/*
 * Computes where a UI element lies on the screen by walking up its ancestors. Space asks
 * ParentSpace for the enclosing frame, which calls Space on the nearest laid-out ancestor in turn,
 * until a canvas or the bare screen ends the recursion. LayOut then places the element inside that
 * frame. Results are not cached, so each query repeats the whole walk and sees current values.
 */
#include "platform/ui/RectTransform.h"
#include "platform/serialize/Fields.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace spool {

UiSpace RectTransform::LayOut(const UiSpace& parent) const {
    const Vector2 anchorLow = parent.size * anchorMin;
    const Vector2 anchorHigh = parent.size * anchorMax;
    // Equal anchors leave sizeDelta as the full size; spread anchors make it a difference. In a
    // parent 1000 wide, anchors 0 to 1 with sizeDelta -40 give 960, and a centred pivot at 500
    // puts the left edge at 20.
    const Vector2 size = (anchorHigh - anchorLow) + sizeDelta;
    const Vector3 offset = transform()->localPosition();
    const Vector3 scale = transform()->localScale();
    const Vector2 pivotLocal =
        anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition + Vector2(offset);
    UiSpace space;
    space.scale = parent.scale * Vector2(scale);
    space.size = size;
    // The origin is the element's lower-left corner. Stepping back from the pivot by the scaled
    // size keeps the pivot fixed on screen when the scale changes.
    space.origin = parent.ToScreen(pivotLocal) - size * pivot * space.scale;
    return space;
}

UiSpace RectTransform::ParentSpace(int screenWidth, int screenHeight) const {
    // The nearest ancestor that lays out (a RectTransform) or roots the overlay (a Canvas).
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* rect = t->GetComponent<RectTransform>()) return rect->Space(screenWidth, screenHeight);
        if (auto* c = t->GetComponent<Canvas>()) return c->Space(screenWidth, screenHeight);
    }
    if (auto* own = GetComponent<Canvas>()) return own->Space(screenWidth, screenHeight);
    // Without a canvas above, one unit is one pixel and the parent is the whole screen.
    return {Vector2(0), Vector2(1), Vector2(float(screenWidth), float(screenHeight))};
}

UiSpace RectTransform::Space(int screenWidth, int screenHeight) const {
    // A canvas's own rectangle is the whole canvas.
    if (auto* own = GetComponent<Canvas>()) return own->Space(screenWidth, screenHeight);
    return LayOut(ParentSpace(screenWidth, screenHeight));
}

Vector4 RectTransform::ScreenRect(int screenWidth, int screenHeight) const {
    return Space(screenWidth, screenHeight).screenRect();
}

Vector2 RectTransform::RectSize(int screenWidth, int screenHeight) const {
    return Space(screenWidth, screenHeight).size;
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>(true);
}

void RectTransform::describe(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
    f("pivot", pivot);
}

}  // namespace spool
