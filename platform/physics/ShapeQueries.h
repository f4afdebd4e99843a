#pragma once
// Exact ray, sweep and overlap tests between the primitive shapes colliders are made of.
//
// Sweeps use separating axes: the Minkowski difference of two boxes (or of a box and a
// triangle) is a convex polyhedron whose face normals are among the 15 (or 13) candidate axes,
// so the latest entry time over all axes is the exact time of impact. Touching counts as
// overlapping everywhere (closed shapes), so a box sliding exactly along a face hits it.
#include "platform/math/Geometry.h"
#include "platform/physics/OrientedBox.h"
#include "platform/physics/PlanarBox.h"

namespace spool::physics {

/// Where a ray or a swept box first meets a shape.
struct ShapeHit {
    float distance = 0;  ///< along the (unit) direction, 0 when already overlapping
    Vector3 point{0};    ///< contact point on the shape
    Vector3 normal{0};  ///< unit surface normal facing the caster; −direction when overlapping at the start
};

/// Ray against a box. A ray starting inside reports distance 0 at its origin.
bool RayBox(const Ray& ray, float maxDistance, const OrientedBox& box, ShapeHit& hit);
/// Ray against a two-sided triangle.
bool RayTriangle(const Ray& ray, float maxDistance, const Triangle& triangle, ShapeHit& hit);
/// Box `moving` swept along the unit vector `direction` up to `maxDistance` against `target`.
/// Already overlapping at the start: distance 0, a point inside the overlap, normal −direction.
bool SweepBox(const OrientedBox& moving, const Vector3& direction, float maxDistance,
              const OrientedBox& target, ShapeHit& hit);
bool SweepBox(const OrientedBox& moving, const Vector3& direction, float maxDistance, const Triangle& target,
              ShapeHit& hit);
/// The same sweep for two boxes turned about z only, with the same results for less work.
bool SweepBox(const PlanarBox& moving, const Vector3& direction, float maxDistance, const PlanarBox& target,
              ShapeHit& hit);
/// A box sweep's first meeting without its contact point: enough to rank it against other
/// sweeps' hits, and to work out the point afterwards for the one that is kept.
struct SweepContact {
    float distance = 0;    ///< as ShapeHit::distance
    Vector3 normal{0};     ///< as ShapeHit::normal
    bool general = false;  ///< swept in the general form (a planar pair the planar test could not take)
};
/// SweepBox without the contact point: true, distance and normal exactly when SweepBox reports them.
bool SweepBoxContact(const OrientedBox& moving, const Vector3& direction, float maxDistance,
                     const OrientedBox& target, SweepContact& contact);
bool SweepBoxContact(const PlanarBox& moving, const Vector3& direction, float maxDistance,
                     const PlanarBox& target, SweepContact& contact);
/// The point SweepBox reports for a contact that SweepBoxContact found for the same shapes.
Vector3 SweepBoxPoint(const OrientedBox& moving, const Vector3& direction, const OrientedBox& target,
                      const SweepContact& contact);
Vector3 SweepBoxPoint(const PlanarBox& moving, const Vector3& direction, const PlanarBox& target,
                      const SweepContact& contact);
/// Whether two boxes share at least one point.
bool Overlaps(const OrientedBox& a, const OrientedBox& b);
bool Overlaps(const OrientedBox& a, const Triangle& b);
/// Whether two world-aligned boxes share at least one point.
inline bool BoundsOverlap(const Bounds& a, const Bounds& b) {
    const Vector3 d = glm::abs(a.center - b.center);
    const Vector3 r = a.extents + b.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

}  // namespace spool::physics
