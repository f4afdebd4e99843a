/*
 * Builds world-space boxes from a pose or a matrix, measures them, and finds the point of a
 * triangle nearest to a given point. The box measurements work along each axis separately, so they
 * rely on orthonormal axes.
 */
#include "platform/physics/OrientedBox.h"

namespace spool {

OrientedBox OrientedBox::FromPose(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation) {
    OrientedBox box;
    box.center = center;
    // A negative half extent would hand std::clamp in ClosestPoint a lower limit above its upper
    // one.
    box.halfExtents = glm::abs(halfExtents);
    const Quaternion q = glm::normalize(orientation);
    box.axes[0] = q * math::kRight;
    box.axes[1] = q * math::kUp;
    box.axes[2] = q * math::kForward;
    return box;
}

OrientedBox OrientedBox::FromMatrix(const Matrix4x4& m, const Vector3& localCenter, const Vector3& size) {
    OrientedBox box;
    box.center = math::MultiplyPoint(m, localCenter);
    for (int i = 0; i < 3; ++i) {
        // A column is the box's axis times its scale: column (0, 3, 0) with size 2 gives axis (0,
        // 1, 0) and half extent 3.
        const Vector3 column(m[i]);
        const float length = glm::length(column);
        box.halfExtents[i] = std::fabs(size[i]) * 0.5f * length;
        // A zero scale flattens the box; any unit axis keeps the frame usable.
        box.axes[i] = length > 0 ? column / length : Vector3(0);
    }
    // Rebuild missing axes of a flattened box from the others so the frame stays orthonormal.
    for (int i = 0; i < 3; ++i) {
        if (box.axes[i] != Vector3(0)) continue;
        // The cyclic order keeps the frame's handedness: a missing y comes from z cross x.
        const Vector3& u = box.axes[(i + 1) % 3];
        const Vector3& v = box.axes[(i + 2) % 3];
        Vector3 guess = glm::cross(u, v);
        if (glm::dot(guess, guess) < 1e-12f) guess = math::kRight;
        box.axes[i] = glm::normalize(guess);
    }
    return box;
}

Bounds OrientedBox::WorldBounds() const {
    Vector3 extents(0);
    // Absolute values add up the farthest corner's reach: half extents of 1 turned 45 degrees
    // about z reach about 1.414 along x.
    for (int i = 0; i < 3; ++i) extents += glm::abs(axes[i]) * halfExtents[i];
    Bounds b;
    b.center = center;
    b.extents = extents;
    return b;
}

Vector3 OrientedBox::ClosestPoint(const Vector3& p) const {
    const Vector3 d = p - center;
    Vector3 result = center;
    // Inside the box nothing is clamped, so the sum leads back to p, up to rounding.
    for (int i = 0; i < 3; ++i)
        result += axes[i] * std::clamp(glm::dot(d, axes[i]), -halfExtents[i], halfExtents[i]);
    return result;
}

float OrientedBox::ProjectedRadius(const Vector3& axis) const {
    // The result grows with the axis's length, so compare it only with projections on the same
    // unnormalized axis.
    return std::fabs(glm::dot(axes[0], axis)) * halfExtents.x +
           std::fabs(glm::dot(axes[1], axis)) * halfExtents.y +
           std::fabs(glm::dot(axes[2], axis)) * halfExtents.z;
}

Vector3 Triangle::ClosestPoint(const Vector3& p) const {
    // Voronoi regions of the vertices, edges and face, in that order.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are the unscaled weights of c, b and a; one at or below zero puts p on or
    // beyond the opposite edge. With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-2,0), vc is -128,
    // d1 is 4 and d3 is -12, so the answer lies 4/16 along ab, at (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (denom == 0) return a;  // a degenerate triangle
    // Dividing by the sum turns the weights into shares; a's share is what v and w leave of 1.
    const float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

}  // namespace spool
