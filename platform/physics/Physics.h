#pragma once
// Scene queries against every collider: ray casts, box casts, box overlaps.
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/physics/RaycastHit.h"

namespace spool {

class Collider;
class Runtime;

/// Queries over every queryable collider (enabled, on an active object in a scene), triggers
/// included: callers filter by tag and component. Hits come nearest first; equal distances
/// keep the colliders' creation order.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Every collider the ray meets within `maxDistance`. A ray starting inside a box reports
    /// it at distance 0 with the point at the origin.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);
    /// The nearest hit of the ray, if any.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
    /// Every collider that the box (centre, half extents, orientation) meets while it moves
    /// `maxDistance` along `direction`. A collider the box overlaps at the start reports
    /// distance 0, normal −direction and a point inside the overlap (inside the collider and,
    /// up to rounding, inside the box).
    static std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                              const Vector3& direction,
                                              const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                              float maxDistance = kInfinity);
    /// The first hit of BoxCastAll(center, halfExtents, direction, orientation, maxDistance)
    /// whose collider `accept` takes, the same to the bit, or none. Asks `accept` before any
    /// exact test and works out the contact point of the one hit it returns only. `accept`
    /// must not run a query itself.
    static std::optional<RaycastHit> BoxCastFirst(const Vector3& center, const Vector3& halfExtents,
                                                  const Vector3& direction, const Quaternion& orientation,
                                                  float maxDistance,
                                                  const std::function<bool(const Collider&)>& accept);
    /// Every collider that shares a point with the box, in creation order.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0));

    /// Adds the trigger-contact system to the runtime's physics steps (once per runtime). The
    /// system is shared and lives as long as the program; Uninstall takes it out again.
    static void Install(Runtime& runtime);
    static void Uninstall(Runtime& runtime);
};

}  // namespace spool
