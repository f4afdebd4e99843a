#pragma once
// The part of the screen that one of the world's draws can touch.
#include "platform/backend/gl/PixelRect.h"
#include "platform/math/Geometry.h"

namespace spool {

/// Gathers world points through a view-projection and gives the pixels their projections can
/// cover on a `width` × `height` screen. A point at or behind the camera plane could land
/// anywhere, so it makes the whole screen count.
class ScreenArea {
public:
    ScreenArea(const Matrix4x4& viewProjection, int width, int height);

    void Add(const Vector3& world);
    /// The eight corners of a world box.
    void Add(const Bounds& world);
    /// The covered pixels, grown by one pixel on every side for the rasteriser's rounding and
    /// clipped to the screen; empty when nothing was added or all of it lies off screen.
    PixelRect Pixels() const;

    /// Whether two view-projections show the same pixels: their elements differ by less than
    /// a relative kViewTolerance, about a tenth of a pixel at 1920 rows. A camera easing towards
    /// its target creeps by such amounts for many frames after it looks still, and shading
    /// the screen again for each step would cost more than a fold.
    static bool SameView(const Matrix4x4& a, const Matrix4x4& b);
    static constexpr float kViewTolerance = 1e-4f;

private:
    Matrix4x4 viewProjection_;
    int width_, height_;
    bool any_ = false, everywhere_ = false;
    Vector2 low_{0}, high_{0};
};

}  // namespace spool
