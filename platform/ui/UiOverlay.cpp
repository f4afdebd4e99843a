/*
 * Flattens the UI object tree into a list of overlay items, appended to the caller's vector in
 * drawing order. For each outermost canvas, taken by sortingOrder, the root's own images and texts
 * are placed straight in the canvas space. The children are then walked recursively, each laying
 * itself out in the space its parent passes down. An object's own items come before those of its
 * children, and UiPointer relies on the same canvas order to find the topmost button.
 */
#include "platform/ui/UiOverlay.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace spool {
namespace {

void AddImage(const Image& image, const UiSpace& space, std::vector<OverlayItem>& out) {
    OverlayItem item;
    item.rect = space.screenRect();
    item.color = image.color;
    // A sprite without a texture counts as no sprite, so the image falls back to its plain colour
    // and shape.
    const bool hasSprite = image.sprite && image.sprite->texture;
    if (hasSprite) {
        item.texture = image.sprite->texture;
        item.uv = image.sprite->uvRect();
    }
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    item.rect.z *= fill;
    // The texture is cut by the same share as the width, so a partial fill crops the sprite
    // instead of squeezing it: with u from 0.2 to 0.6, a fill of 0.5 ends at 0.4.
    item.uv.z = item.uv.x + (item.uv.z - item.uv.x) * fill;
    if (!hasSprite && image.shape != UiShape::Rectangle) {
        // The filled part is itself rounded, so a bar fills as a rounded bar.
        UiShapes::AddRounded(item.rect, UiShapes::CornerPixels(image.shape, image.cornerRadius, item.rect),
                             item.color, out);
        return;
    }
    out.push_back(std::move(item));
}

void AddText(const Text& text, const UiSpace& space, std::vector<OverlayItem>& out) {
    if (text.text.empty()) return;
    OverlayItem item;
    item.kind = OverlayItem::Kind::Text;
    item.rect = space.screenRect();
    item.color = text.color;
    item.text = text.text;
    item.fontSize = text.fontSize * space.scale.y;
    item.alignment = text.alignment;
    item.font = text.font;
    if (text.shadowColor.a > 0) {
        OverlayItem shadow = item;
        shadow.color = text.shadowColor;
        // Screen y grows upwards, so subtracting drops the shadow: 4 pixels for a 50-pixel font.
        // It is pushed before the text so that the text covers it.
        shadow.rect.y -= item.fontSize * 0.08f;
        out.push_back(std::move(shadow));
    }
    out.push_back(std::move(item));
}

void AddElement(GameObject& object, const UiSpace& parent, std::vector<OverlayItem>& out) {
    // Returning here drops the whole subtree, which is why checking activeSelf alone is enough.
    if (!object.activeSelf()) return;
    const auto* rect = object.GetComponent<RectTransform>();
    const UiSpace space = rect ? rect->LayOut(parent) : parent;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (auto* image = ComponentType::Cast<const Image>(component.get()))
            AddImage(*image, space, out);
        else if (auto* text = ComponentType::Cast<const Text>(component.get()))
            AddText(*text, space, out);
    }
    for (const auto& child : object.children()) AddElement(*child, space, out);
}

// Nested canvases draw as part of the tree of the canvas above them.
bool IsOutermost(const Canvas& canvas) {
    // The search starts at the parent because the canvas would otherwise find itself.
    Transform* parent = canvas.transform()->parent();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

}  // namespace

std::vector<Canvas*> UiOverlay::CanvasesInDrawOrder(Runtime& runtime) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>())
        if (canvas->enabled() && IsOutermost(*canvas)) canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void UiOverlay::BuildOverlay(Runtime& runtime, int width, int height, std::vector<OverlayItem>& out) {
    for (Canvas* canvas : CanvasesInDrawOrder(runtime)) {
        GameObject& root = *canvas->gameObject();
        const UiSpace space = canvas->Space(width, height);
        for (const auto& component : root.components()) {
            if (!component->enabled()) continue;
            if (auto* image = ComponentType::Cast<const Image>(component.get()))
                AddImage(*image, space, out);
            else if (auto* text = ComponentType::Cast<const Text>(component.get()))
                AddText(*text, space, out);
        }
        for (const auto& child : root.children()) AddElement(*child, space, out);
    }
}

}  // namespace spool
