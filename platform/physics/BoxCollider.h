#pragma once
// A box-shaped collider in its object's local space.
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PlanarBox.h"
#include "platform/physics/ShapeVector.h"

namespace spool {

/// A box of `size` around `center`, both in the object's local space; the object's rotation
/// and (lossy) scale turn it into a world box. Under a non-uniformly scaled, rotated parent the
/// world shape is the box spanned by the scaled local axes (the skew is ignored).
class BoxCollider final : public Collider {
public:
    ShapeVector center{Vector3(0)};
    ShapeVector size{Vector3(1)};

    /// isTrigger, center, size.
    void describe(Fields& fields) override;
    Bounds bounds() const override {
        World();
        return worldBounds_;
    }
    /// The collider as a world box.
    const OrientedBox& World() const {
        // Inline: the collider table reads it for every box whenever it is rebuilt, and it is
        // nearly always fresh. An object keeps its Transform for life, so the pointer is fetched
        // once; that saves a trip through the object on every check.
        if (!transform_) transform_ = gameObject()->transform();
        const Transform* t = transform_;
        if (t->worldVersion() != cachedVersion_ || center != cachedCenter_ || size != cachedSize_) Rebuild(*t);
        return world_;
    }

    bool Raycast(const Ray& ray, float maxDistance, physics::ShapeHit& hit) const override;
    bool SweepBox(const OrientedBox& box, const Vector3& direction, float maxDistance,
                  physics::ShapeHit& hit) const override;
    bool OverlapsBox(const OrientedBox& box) const override;
    const OrientedBox* worldBox() const override { return &World(); }
    /// The world box in planar form; nullptr unless it is turned about z only.
    const PlanarBox* planarWorld() const {
        World();
        return isPlanar_ ? &planar_ : nullptr;
    }

private:
    void Rebuild(const Transform& t) const;

    // The world box is kept until the object's matrix, the centre or the size change.
    mutable const Transform* transform_ = nullptr;
    mutable std::uint64_t cachedVersion_ = 0;  // the transform's world version the cache was made from
    mutable Vector3 cachedCenter_{0};
    mutable Vector3 cachedSize_{-1};
    mutable OrientedBox world_;
    mutable PlanarBox planar_;
    mutable bool isPlanar_ = false;
    mutable Bounds worldBounds_;
};

}  // namespace spool
