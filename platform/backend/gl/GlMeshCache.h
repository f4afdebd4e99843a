#pragma once
// GPU copies of meshes, uploaded again whenever a mesh's version changes.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/Mesh.h"

namespace spool {

/// One mesh on the GPU: interleaved position, normal and uv, and all sub-meshes in one index
/// buffer (sub-mesh i starts at `firstIndex[i]`).
struct GlMesh {
    std::weak_ptr<const Mesh> source;
    std::uint64_t version = ~0ull;
    std::size_t vertexCapacity = 0;
    std::size_t indexCapacity = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<int> firstIndex;
    std::vector<int> indexCount;
    /// Per sub-mesh: how its triangles face. +1: the winding agrees with the normals (seen
    /// clockwise from the side the normals point to), -1: it disagrees throughout, 0: mixed or
    /// no normals (drawn from both sides).
    std::vector<int> winding;
    /// The triangle lists last uploaded; deformation changes only vertices, so an unchanged
    /// list is not built and uploaded again.
    std::vector<std::vector<int>> uploadedTriangles;
    std::uint64_t lastUsedFrame = 0;
    /// Changes whenever different vertices or triangles reach the GPU; unique across meshes, so
    /// equal revisions mean equal contents.
    std::uint64_t revision = 0;
    /// The interleaved vertices last uploaded: a mesh deformed again into the same shape (as a
    /// strip at rest is, every frame) is not uploaded again.
    std::vector<float> uploadedVertices;
};

/// Keeps one GlMesh per live mesh. A changed mesh (deformed this frame) whose vertices differ
/// from the last upload is uploaded into a fresh store of its buffer (the old one is orphaned,
/// so the GPU never waits for a draw that still reads it); meshes gone from every renderer are
/// dropped after a frame unused.
class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The GPU copy of `mesh`, uploaded if it changed since the last upload.
    const GlMesh& Get(const std::shared_ptr<const Mesh>& mesh, std::uint64_t frame);
    /// Frees entries whose mesh is gone or that were not used in `frame`.
    void Collect(std::uint64_t frame);
    /// Vertex bytes uploaded since the counter was last reset.
    std::size_t uploadedBytes = 0;

private:
    void Upload(GlMesh& entry, const Mesh& mesh);
    void UploadTriangles(GlMesh& entry, const Mesh& mesh);
    std::unordered_map<const Mesh*, GlMesh> entries_;
    std::vector<float> scratch_;
    std::uint64_t nextRevision_ = 1;
    std::vector<std::uint32_t> indexScratch_;
};

}  // namespace spool
