#pragma once
// Rounded rectangles and circles for UI images, drawn crisply at any size from one disc texture
// per corner radius (nine pieces: four quarter-disc corners, four stretched edges, a middle).
#include <memory>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/render/RenderFrame.h"

namespace spool {

class Texture;

/// The outline of a UI image.
enum class UiShape { Rectangle, Rounded, Circle };

/// Builds the overlay quads of rounded UI rectangles. Textures are made on first use and kept.
class UiShapes {
public:
    /// A white disc of `radius` pixels (clamped to 1..512) with an anti-aliased edge, on a
    /// transparent square of side 2 · radius + 2.
    static std::shared_ptr<const Texture> Disc(int radius);

    /// Appends the quads of `rect` (x, y, width, height in pixels) with corners of `radius`
    /// pixels (at most half the shorter side), tinted `color`. A radius under half a pixel
    /// gives one plain quad.
    static void AddRounded(const Vector4& rect, float radius, const Color& color,
                           std::vector<OverlayItem>& out);

    /// The corner radius in pixels of a shape of this size: `cornerRadius` is a fraction of
    /// the shorter side (0.5 gives a pill); a circle is always a pill.
    static float CornerPixels(UiShape shape, float cornerRadius, const Vector4& rect);
};

}  // namespace spool
