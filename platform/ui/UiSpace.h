#pragma once
// A 2D frame in which UI elements lay out, mapped to screen pixels.
#include "platform/math/Math.h"

namespace spool {

/// The rectangle [0, size] of an element's own units, placed on screen as
/// screen = origin + point * scale (pixels, origin bottom-left).
struct UiSpace {
    Vector2 origin{0, 0};
    Vector2 scale{1, 1};
    Vector2 size{0, 0};

    Vector2 ToScreen(const Vector2& local) const { return origin + local * scale; }
    /// The rectangle on screen: x, y, width, height.
    Vector4 screenRect() const { return {origin.x, origin.y, size.x * scale.x, size.y * scale.y}; }
    bool Contains(const Vector2& screenPoint) const;
};

}  // namespace spool
