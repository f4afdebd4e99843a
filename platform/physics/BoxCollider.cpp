#include "platform/physics/BoxCollider.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/serialize/Fields.h"

namespace spool {

void BoxCollider::Rebuild(const Transform& t) const {
    cachedVersion_ = t.worldVersion();
    cachedCenter_ = center;
    cachedSize_ = size;
    world_ = OrientedBox::FromMatrix(t.localToWorldMatrix(), center, size);
    worldBounds_ = world_.WorldBounds();
    isPlanar_ = PlanarBox::From(world_, planar_);
}

void BoxCollider::describe(Fields& f) {
    Collider::describe(f);
    // A description may write the fields (loading, copying, editing) without assigning them.
    PhysicsWorld::NoteShapeChanged();
    f("center", center.value());
    f("size", size.value());
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, physics::ShapeHit& hit) const {
    return physics::RayBox(ray, maxDistance, World(), hit);
}

bool BoxCollider::SweepBox(const OrientedBox& box, const Vector3& direction, float maxDistance,
                           physics::ShapeHit& hit) const {
    // The scene's box casts take the planar sweep for the same pair, so a collider reports
    // the same hit whichever way it is asked.
    PlanarBox planarCast;
    const PlanarBox* planarSelf = planarWorld();
    if (planarSelf && PlanarBox::From(box, planarCast))
        return physics::SweepBox(planarCast, direction, maxDistance, *planarSelf, hit);
    return physics::SweepBox(box, direction, maxDistance, World(), hit);
}

bool BoxCollider::OverlapsBox(const OrientedBox& box) const {
    return physics::Overlaps(box, World());
}

}  // namespace spool
