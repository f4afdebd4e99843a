#pragma once
// Draws a sprite as a textured quad in the object's plane.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Geometry.h"
#include "platform/render/Sprite.h"

namespace spool {

/// A sprite in the 3D scene: a quad in the object's local x-y plane, sized by the sprite's
/// world size and placed by its pivot, tinted by `color`. Sprites draw after opaque meshes,
/// lower `sortingOrder` first, then back to front.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    int sortingOrder = 0;

    void describe(Fields& fields) override;
};

}  // namespace spool
