#pragma once
// A collider made of a mesh's triangles.
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace spool {

/// The triangles of `sharedMesh` (every sub-mesh) under the object's transform. Triangles are
/// two-sided surfaces: rays hit them from either side, and a box hits a mesh only where it
/// meets a triangle (a box wholly inside a closed mesh touches nothing). Two mesh colliders
/// never touch each other. Write the mesh's vertices with MarkChanged so the collider sees
/// the change.
class MeshCollider final : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;

    /// isTrigger, sharedMesh (by asset name).
    void describe(Fields& fields) override;
    /// Bounds of the world triangles; zero-size at the object's position without a mesh.
    Bounds bounds() const override;
    /// The mesh's triangles in world space (empty without a mesh).
    const std::vector<Triangle>& WorldTriangles() const;

    bool Raycast(const Ray& ray, float maxDistance, physics::ShapeHit& hit) const override;
    bool SweepBox(const OrientedBox& box, const Vector3& direction, float maxDistance,
                  physics::ShapeHit& hit) const override;
    bool OverlapsBox(const OrientedBox& box) const override;

private:
    void Rebuild(const Matrix4x4& m) const;

    mutable Matrix4x4 cachedMatrix_{0.0f};
    mutable const Mesh* cachedMesh_ = nullptr;
    mutable std::uint64_t cachedVersion_ = 0;
    mutable std::size_t cachedVertexCount_ = 0;
    mutable bool cacheValid_ = false;
    mutable std::vector<Triangle> triangles_;
    mutable Bounds bounds_;
};

}  // namespace spool
