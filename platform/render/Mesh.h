#pragma once
// A triangle mesh: vertex arrays, sub-meshes (one triangle list per material slot), bounds.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Geometry.h"

namespace spool {

/// A mesh asset. Vertex arrays are plain vectors; bump `version` (MarkChanged) after writing
/// them so renderers upload the new data.
class Mesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    /// Triangle index lists, one per sub-mesh (material slot).
    std::vector<std::vector<int>> subMeshes;
    Bounds bounds;
    /// Grows on every change of the vertex data.
    std::uint64_t version = 0;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    /// All triangles of every sub-mesh, in sub-mesh order.
    std::vector<int> triangles() const;
    /// Replaces every sub-mesh by one triangle list.
    void SetTriangles(std::vector<int> indices) { subMeshes = {std::move(indices)}; }
    /// Normals by averaging the area-weighted normals of the faces around each vertex.
    void RecalculateNormals();
    /// Axis-aligned bounds of the vertices (zero-size at the origin when empty).
    void RecalculateBounds();
    void MarkChanged() {
        ++version;
        changes_.fetch_add(1, std::memory_order_relaxed);
    }
    /// Moves on whenever any mesh's MarkChanged runs (deformation may call it on worker
    /// threads): while it stands still, no mesh's vertices or bounds changed.
    static std::uint64_t changes() { return changes_.load(std::memory_order_relaxed); }
    /// A copy with the same data and name (meshes of renderers' own instances).
    std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

private:
    static inline std::atomic<std::uint64_t> changes_{0};
};

}  // namespace spool
