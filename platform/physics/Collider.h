#pragma once
// Base of the shapes that casts, overlaps and trigger contacts see.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Geometry.h"
#include "platform/physics/OrientedBox.h"
#include "platform/physics/ShapeQueries.h"

namespace spool {

/// A collision shape on a scene object. Every collider joins the physics world when made (in
/// creation order) and leaves it when removed. Queries and contacts see it only while it is
/// enabled, its object is active in the hierarchy and the object belongs to a scene (templates
/// made with CreateDetached are invisible).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports OnTriggerEnter/OnTriggerExit for the colliders it overlaps.
    bool isTrigger = false;

    /// The world-aligned box around the collider, in world units.
    virtual Bounds bounds() const = 0;
    /// Whether casts, overlaps and contacts see this collider now.
    bool isQueryable() const {
        const GameObject* go = gameObject();
        return go && enabled() && go->scene() && go->activeInHierarchy();
    }
    /// Position in creation order (a smaller index was made earlier); ties of casts follow it.
    std::uint64_t creationIndex() const { return creationIndex_; }

    /// The ray's first contact with this shape within `maxDistance`.
    virtual bool Raycast(const Ray& ray, float maxDistance, physics::ShapeHit& hit) const = 0;
    /// The first contact of `box` swept along the unit `direction` within `maxDistance`.
    virtual bool SweepBox(const OrientedBox& box, const Vector3& direction, float maxDistance,
                          physics::ShapeHit& hit) const = 0;
    /// Whether `box` shares a point with this shape.
    virtual bool OverlapsBox(const OrientedBox& box) const = 0;
    /// The world box of a box collider; nullptr for other shapes.
    virtual const OrientedBox* worldBox() const { return nullptr; }
    /// Whether the two shapes share a point (two mesh colliders never touch).
    static bool Touch(const Collider& a, const Collider& b);

    /// Lists isTrigger; shapes add their own fields.
    void describe(Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Between OnEnable and OnDisable: a survivor of a removal may still be told of it.
    bool listening() const { return listening_; }

private:
    std::uint64_t creationIndex_ = 0;
    bool listening_ = false;
};

}  // namespace spool
