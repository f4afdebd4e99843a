#pragma once
// A rectangle of a texture drawn in 2D (UI images, sprite renderers).
#include <memory>

#include "platform/core/Asset.h"
#include "platform/render/Texture.h"

namespace spool {

/// A sprite asset: a pixel rectangle of `texture` (origin bottom-left) and a pivot in [0, 1]
/// of that rectangle. `pixelsPerUnit` sizes the sprite in world units for sprite renderers.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;
    /// x, y, width, height in texture pixels; a zero size means the whole texture.
    Vector4 rect{0, 0, 0, 0};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    /// A sprite covering the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});
    /// The rectangle in pixels, the whole texture when `rect` is empty.
    Vector4 pixelRect() const;
    /// The rectangle in texture coordinates: min u, min v, max u, max v.
    Vector4 uvRect() const;
    /// Width and height in world units.
    Vector2 worldSize() const;
};

}  // namespace spool
