/*
 * Integer rectangle arithmetic in which the right and top edges are exclusive and a rectangle
 * without width or height counts as empty. MergeOverlapping builds on Overlap and Hull to turn a
 * list into disjoint rectangles.
 */
#include "platform/backend/gl/PixelRect.h"

#include <algorithm>

namespace spool {

bool Overlap(const PixelRect& a, const PixelRect& b) {
    if (a.empty() || b.empty()) return false;
    // Strict comparisons keep neighbours apart: x = 0, width 2 and x = 2, width 2 share an edge
    // but no pixel.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    if (!Overlap(a, b)) return {};
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Hull(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle's origin means nothing and must not stretch the hull.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> MergeOverlapping(std::vector<PixelRect> rects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    // A grown hull may now reach rectangles already passed over, so the search starts again after
    // a merge. Each merge removes one rectangle, which guarantees an end.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (!Overlap(rects[i], rects[j])) continue;
                rects[i] = Hull(rects[i], rects[j]);
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                merged = true;
                break;
            }
    }
    return rects;
}

}  // namespace spool
