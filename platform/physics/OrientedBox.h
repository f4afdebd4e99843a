#pragma once
// A box in world space with its own orthonormal axes, as queries and colliders see it.
#include "platform/math/Geometry.h"

namespace spool {

/// A world-space box: centre, three orthonormal axes and the half size along each.
struct OrientedBox {
    Vector3 center{0};
    Vector3 axes[3] = {math::kRight, math::kUp, math::kForward};
    Vector3 halfExtents{0};

    /// A box with the axes of `orientation`.
    static OrientedBox FromPose(const Vector3& center, const Vector3& halfExtents,
                                const Quaternion& orientation);
    /// The box of local centre and size under `localToWorld`; exact without skew.
    static OrientedBox FromMatrix(const Matrix4x4& localToWorld, const Vector3& localCenter,
                                  const Vector3& size);

    /// The world-aligned box around it.
    Bounds WorldBounds() const;
    /// The point of the box nearest to `p` (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;
    /// Half the length of the box's shadow on `axis` (any length).
    float ProjectedRadius(const Vector3& axis) const;
};

/// A world-space triangle of a mesh collider.
struct Triangle {
    Vector3 a{0}, b{0}, c{0};
    /// The point of the triangle nearest to `p`.
    Vector3 ClosestPoint(const Vector3& p) const;
};

}  // namespace spool
