#pragma once
// Rectangles of whole pixels and the merging of overlapping ones.
#include <vector>

namespace spool {

/// A rectangle of whole pixels (origin bottom-left).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    long long area() const { return empty() ? 0 : (long long)width * height; }
    bool operator==(const PixelRect&) const = default;
};

/// Whether two rectangles share a pixel.
bool Overlap(const PixelRect& a, const PixelRect& b);
/// The pixels both hold (empty when they do not overlap).
PixelRect Intersection(const PixelRect& a, const PixelRect& b);
/// The smallest rectangle holding both.
PixelRect Hull(const PixelRect& a, const PixelRect& b);
/// Replaces rectangles that overlap by their hull until none overlap, so every pixel of the
/// input lies in exactly one rectangle of the result; empty rectangles are dropped. A hull
/// can meet further rectangles, so merging goes on until nothing changes.
std::vector<PixelRect> MergeOverlapping(std::vector<PixelRect> rects);

}  // namespace spool
