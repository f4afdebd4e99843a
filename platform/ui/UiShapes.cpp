/*
 * Builds rounded rectangles from pieces of a cached white disc. CornerPixels turns a shape into a
 * radius, AddRounded cuts the rectangle along that radius, and Disc supplies the texture, drawn
 * once per whole-pixel radius and kept for the life of the process.
 */
#include "platform/ui/UiShapes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/render/Texture.h"

namespace spool {

std::shared_ptr<const Texture> UiShapes::Disc(int radius) {
    radius = std::clamp(radius, 1, 512);
    static std::map<int, std::shared_ptr<const Texture>> discs;
    if (auto found = discs.find(radius); found != discs.end()) return found->second;
    auto texture = std::make_shared<Texture>();
    // The two extra pixels leave a one-pixel border around the disc, which the lo and hi
    // coordinates in AddRounded skip.
    const int side = 2 * radius + 2;
    texture->name = "UiDisc" + std::to_string(radius);
    texture->width = texture->height = side;
    texture->pixels.assign(std::size_t(side) * side * 4, 255);
    const float centre = side / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            // Opacity falls from 1 to 0 over one pixel across the rim: a pixel centre exactly at
            // the radius gets 0.5.
            const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            texture->pixels[(std::size_t(y) * side + x) * 4 + 3] = std::uint8_t(std::lround(coverage * 255));
        }
    texture->MarkChanged();
    discs.emplace(radius, texture);
    return texture;
}

// A 60 x 20 rectangle with a cornerRadius of 0.25 gets 5 pixels when Rounded and 10 as a Circle.
float UiShapes::CornerPixels(UiShape shape, float cornerRadius, const Vector4& rect) {
    const float shorter = std::max(0.0f, std::min(rect.z, rect.w));
    switch (shape) {
        case UiShape::Rectangle:
            return 0;
        case UiShape::Rounded:
            return std::clamp(cornerRadius, 0.0f, 0.5f) * shorter;
        case UiShape::Circle:
            return shorter / 2;
    }
    return 0;
}

void UiShapes::AddRounded(const Vector4& rect, float radius, const Color& color,
                          std::vector<OverlayItem>& out) {
    radius = std::min(radius, std::min(rect.z, rect.w) / 2);
    const auto add = [&](Vector4 at, Vector4 uv, std::shared_ptr<const Texture> texture) {
        // Empty pieces are skipped, so a square drawn as a circle comes down to its four corners.
        if (at.z <= 0 || at.w <= 0) return;
        OverlayItem item;
        item.rect = at;
        item.color = color;
        item.texture = std::move(texture);
        item.uv = uv;
        out.push_back(std::move(item));
    };
    if (radius < 0.5f) {
        add(rect, {0, 0, 1, 1}, nullptr);
        return;
    }
    const int pixels = int(std::ceil(radius));
    std::shared_ptr<const Texture> disc = Disc(pixels);
    const float side = float(disc->width);
    // Texture coordinates of the disc's left/bottom edge, its centre and its right/top edge.
    const float lo = 1 / side, mid = 0.5f, hi = 1 - 1 / side;
    // For a 100 x 40 rectangle at the origin with radius 10, x1 is 10 and x2 is 90, leaving a
    // middle of 80 x 20.
    const float x0 = rect.x, x1 = rect.x + radius, x2 = rect.x + rect.z - radius;
    const float y0 = rect.y, y1 = rect.y + radius, y2 = rect.y + rect.w - radius;
    const float innerW = x2 - x1, innerH = y2 - y1;
    add({x0, y0, radius, radius}, {lo, lo, mid, mid}, disc);
    add({x2, y0, radius, radius}, {mid, lo, hi, mid}, disc);
    add({x0, y2, radius, radius}, {lo, mid, mid, hi}, disc);
    add({x2, y2, radius, radius}, {mid, mid, hi, hi}, disc);
    add({x1, y0, innerW, radius}, {mid, lo, mid, mid}, disc);
    add({x1, y2, innerW, radius}, {mid, mid, mid, hi}, disc);
    add({x0, y1, radius, innerH}, {lo, mid, mid, mid}, disc);
    add({x2, y1, radius, innerH}, {mid, mid, hi, mid}, disc);
    add({x1, y1, innerW, innerH}, {mid, mid, mid, mid}, nullptr);
}

}  // namespace spool
