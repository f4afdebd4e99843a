#pragma once
// A vector field of a collider's shape that tells the physics world when it is set.
#include "platform/math/Geometry.h"
#include "platform/physics/PhysicsWorld.h"

namespace spool {

/// A Vector3 (it reads as one everywhere) whose assignments note a shape change, so that the
/// scene queries' index updates the collider before the next query instead of checking every
/// collider's fields on every query. Set it whole (`box->size = {1, 2, 3}`): a write to one
/// coordinate alone (`size.x = 1`) is not seen until the collider next moves.
class ShapeVector : public Vector3 {
public:
    // Made from a whole Vector3 only, so that `= {x, y, z}` has a single meaning.
    ShapeVector(const Vector3& v) : Vector3(v) {}  // NOLINT: converts like a Vector3
    ShapeVector(const ShapeVector&) = default;
    ShapeVector& operator=(const Vector3& v) {
        Vector3::operator=(v);
        PhysicsWorld::NoteShapeChanged();
        return *this;
    }
    ShapeVector& operator=(const ShapeVector& v) { return *this = static_cast<const Vector3&>(v); }
    Vector3& value() { return *this; }
};

}  // namespace spool
