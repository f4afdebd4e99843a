#include "platform/physics/PlanarBox.h"

#include <cmath>

namespace spool {
namespace {

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool PlanarBox::From(const OrientedBox& box, PlanarBox& out) {
    const Vector3* axes = box.axes;
    // Exact zeros only: the sweeps drop the products these would enter, which is exact only
    // when they are zero (and everything they multiply is finite).
    const bool flat =
        axes[0].z == 0 && axes[1].z == 0 && axes[2].x == 0 && axes[2].y == 0 && std::fabs(axes[2].z) == 1;
    if (!flat || !IsFinite(box.center) || !IsFinite(box.halfExtents) || !IsFinite(axes[0]) ||
        !IsFinite(axes[1]))
        return false;
    out.center = box.center;
    out.halfExtents = box.halfExtents;
    for (int i = 0; i < 2; ++i) {
        out.axisX[i] = axes[i].x;
        out.axisY[i] = axes[i].y;
    }
    out.zSign = axes[2].z;
    out.worldAligned = axes[0] == math::kRight && axes[1] == math::kUp && axes[2] == math::kForward;
    return true;
}

OrientedBox PlanarBox::ToOrientedBox() const {
    OrientedBox box;
    box.center = center;
    box.halfExtents = halfExtents;
    for (int i = 0; i < 3; ++i) box.axes[i] = axis(i);
    return box;
}

}  // namespace spool
