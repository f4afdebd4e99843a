#pragma once
// One hit of a ray or box cast.
#include "platform/math/Math.h"

namespace spool {

class Collider;
class Transform;

/// A hit reported by a cast. Valid until the scene next changes; do not store it across frames.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0};    ///< world contact point
    Vector3 normal{0};   ///< unit surface normal facing the caster
    float distance = 0;  ///< world units along the cast direction; 0 when overlapping at the start
    /// The Transform of the collider's object.
    Transform* transform() const;
};

}  // namespace spool
