/*
 * Creates sprites and converts their pixel rectangle to texture coordinates and world size.
 */
#include "platform/render/Sprite.h"

namespace spool {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->name = std::move(name);
    return sprite;
}

Vector4 Sprite::pixelRect() const {
    // Both sizes must be positive; otherwise the whole texture counts.
    if (rect.z > 0 && rect.w > 0) return rect;
    return {0, 0, texture ? float(texture->width) : 0.0f, texture ? float(texture->height) : 0.0f};
}

Vector4 Sprite::uvRect() const {
    if (!texture || texture->width == 0 || texture->height == 0) return {0, 0, 1, 1};
    Vector4 r = pixelRect();
    float w = float(texture->width), h = float(texture->height);
    // In a 256 × 128 texture, the rect (64, 32, 64, 32) gives (0.25, 0.25, 0.5, 0.5).
    return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
}

Vector2 Sprite::worldSize() const {
    Vector4 r = pixelRect();
    // A non-positive scale falls back to 100, so 200 pixels make 2 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {r.z / ppu, r.w / ppu};
}

}  // namespace spool
