#pragma once
// Anchored rectangle layout of a UI element inside its parent's rectangle.
#include "platform/core/Component.h"
#include "platform/ui/UiSpace.h"

namespace spool {

class Canvas;

/// The layout of a UI element, a component beside its Transform. Anchors are fractions of the
/// parent's rectangle (the canvas rectangle at the top): the anchor rectangle spans
/// anchorMin..anchorMax, the element is that rectangle grown by `sizeDelta`, and its pivot
/// point sits at the pivot's place in the anchor rectangle moved by `anchoredPosition` (canvas
/// units). The Transform's local position adds a further offset (x, y) and its local scale
/// scales the element and its children about the pivot, so moving or scaling the transform
/// moves or scales the widget.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    /// The element's own frame on a screen of this size (its rectangle is [0, size]).
    UiSpace Space(int screenWidth, int screenHeight) const;
    /// x, y, width, height in screen pixels (origin bottom-left).
    Vector4 ScreenRect(int screenWidth, int screenHeight) const;
    /// Size in the element's own units (the parent's rectangle decides stretched sizes).
    Vector2 RectSize(int screenWidth, int screenHeight) const;
    /// The canvas this element belongs to, or nullptr.
    Canvas* canvas() const;

    /// Lays out inside `parent`, with this element's transform offset and scale.
    UiSpace LayOut(const UiSpace& parent) const;

    void describe(Fields& fields) override;

private:
    UiSpace ParentSpace(int screenWidth, int screenHeight) const;
};

}  // namespace spool
