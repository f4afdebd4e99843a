/*
 * Projects world points to pixels and keeps their running minimum and maximum, which Pixels()
 * turns into a rectangle. One point that cannot be projected sets `everywhere_` for good, and the
 * answer is then the full screen whatever else is added.
 */
#include "platform/backend/gl/ScreenArea.h"

#include <algorithm>
#include <cmath>

namespace spool {

ScreenArea::ScreenArea(const Matrix4x4& viewProjection, int width, int height)
    : viewProjection_(viewProjection), width_(width), height_(height) {}

void ScreenArea::Add(const Vector3& world) {
    const Vector4 clip = viewProjection_ * Vector4(world, 1.0f);
    // Written as a negation so that a NaN w also counts as unprojectable.
    if (!(clip.w > 1e-6f)) {
        everywhere_ = true;
        return;
    }
    const Vector2 pixel((clip.x / clip.w * 0.5f + 0.5f) * float(width_),
                        (clip.y / clip.w * 0.5f + 0.5f) * float(height_));
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) {
        everywhere_ = true;
        return;
    }
    low_ = any_ ? glm::min(low_, pixel) : pixel;
    high_ = any_ ? glm::max(high_, pixel) : pixel;
    any_ = true;
}

void ScreenArea::Add(const Bounds& world) {
    // The three bits of `corner` choose the signs: 5 is binary 101 and gives (+, -, +).
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        Add(world.center + world.extents * sign);
    }
}

bool ScreenArea::SameView(const Matrix4x4& a, const Matrix4x4& b) {
    // The allowed difference never falls below kViewTolerance itself, so elements near zero do not
    // demand exact equality.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (std::abs(a[column][row] - b[column][row]) > kViewTolerance * std::max(1.0f, std::abs(b[column][row])))
                return false;
    return true;
}

PixelRect ScreenArea::Pixels() const {
    if (everywhere_) return {0, 0, width_, height_};
    if (!any_) return {};
    // Projections far outside the screen are clamped before they are turned into integers.
    const auto clampX = [&](float v) { return int(std::clamp(v, 0.0f, float(width_))); };
    const auto clampY = [&](float v) { return int(std::clamp(v, 0.0f, float(height_))); };
    // For example, 10.3 to 12.2 becomes 9 to 14, a width of 5.
    const int x0 = clampX(std::floor(low_.x) - 1), y0 = clampY(std::floor(low_.y) - 1);
    const int x1 = clampX(std::ceil(high_.x) + 1), y1 = clampY(std::ceil(high_.y) + 1);
    // An area wholly off one side has both its ends clamped to the same edge and ends here.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace spool
