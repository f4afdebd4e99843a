/*
 * Mirrors meshes into GL buffers, keyed by the mesh's address. Get finds or makes the entry and
 * uploads when the mesh's version differs; the upload compares contents, so only vertices or
 * triangles that really changed are sent. Collect, called with the same frame counter as Get,
 * frees entries whose mesh is gone or which went unused. All of it needs the GL context current,
 * the destructor included.
 */
#include "platform/backend/gl/GlMeshCache.h"

namespace spool {
namespace {

void Free(GlMesh& entry) {
    glDeleteVertexArrays(1, &entry.vao);
    glDeleteBuffers(1, &entry.vbo);
    glDeleteBuffers(1, &entry.ibo);
}

void Create(GlMesh& entry) {
    glGenVertexArrays(1, &entry.vao);
    glGenBuffers(1, &entry.vbo);
    glGenBuffers(1, &entry.ibo);
    glBindVertexArray(entry.vao);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
    // The vertex array records this index buffer binding, so drawing needs only the vertex array
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ibo);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Meshes carry no colours, so attribute 3 has no array and takes this constant white.
    glVertexAttrib4f(3, 1, 1, 1, 1);
    glBindVertexArray(0);
}

// Compares each triangle's turning direction with its vertex normals. Scenes are
// left-handed, so a triangle whose edge cross product points along its normals shows
// clockwise from the side the normals face.
int WindingOf(const Mesh& mesh, const std::vector<int>& indices) {
    if (mesh.normals.size() != mesh.vertices.size()) return 0;
    int agree = 0, disagree = 0;
    const std::size_t n = mesh.vertices.size();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // A negative index turns into a huge unsigned number, so the one upper bound test catches
        // it too.
        const std::size_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        const Vector3 cross =
            glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        const float d = glm::dot(cross, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]);
        if (d > 0)
            ++agree;
        else if (d < 0)
            ++disagree;
    }
    if (agree > 0 && disagree == 0) return 1;
    if (disagree > 0 && agree == 0) return -1;
    return 0;
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : entries_) Free(entry);
}

// The mesh must not be null. The entry only watches it through a weak pointer, so caching does not
// keep a mesh alive.
const GlMesh& GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh, std::uint64_t frame) {
    GlMesh& entry = entries_[mesh.get()];
    // A new mesh at the address of a freed one is a different mesh.
    if (entry.vao && entry.source.lock() != mesh) {
        Free(entry);
        // Also forgets the old uploaded contents, so the new mesh is not compared with those of
        // another.
        entry = GlMesh{};
    }
    if (!entry.vao) {
        Create(entry);
        entry.source = mesh;
    }
    if (entry.version != mesh->version) Upload(entry, *mesh);
    entry.lastUsedFrame = frame;
    return entry;
}

void GlMeshCache::Upload(GlMesh& entry, const Mesh& mesh) {
    const std::size_t n = mesh.vertices.size();
    scratch_.resize(n * 8);
    // Arrays whose length differs from the vertex count are ignored as a whole, and a fixed normal
    // or zero uv stands in.
    const bool hasNormals = mesh.normals.size() == n, hasUv = mesh.uv.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * 8];
        const Vector3& p = mesh.vertices[i];
        const Vector3 nrm = hasNormals ? mesh.normals[i] : Vector3(0, 0, -1);
        const Vector2 uv = hasUv ? mesh.uv[i] : Vector2(0);
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z, v[6] = uv.x,
        v[7] = uv.y;
    }
    // A raised version with equal contents ends up sending nothing.
    const bool sameVertices = scratch_ == entry.uploadedVertices;
    if (!sameVertices) {
        glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
        // A fresh store each upload: the driver hands out new memory instead of waiting.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                     GL_STREAM_DRAW);
        uploadedBytes += scratch_.size() * sizeof(float);
        // Keeps the sent data for the next comparison and hands the old memory back for reuse. The
        // byte count above must be taken before this, as scratch_ now holds the previous vertices.
        entry.uploadedVertices.swap(scratch_);
    }
    // Triangles refer to vertex indices, so a change of vertex count means checking them again.
    const bool sameTriangles = n == entry.vertexCapacity && mesh.subMeshes == entry.uploadedTriangles;
    if (!sameTriangles) UploadTriangles(entry, mesh);
    // Moves on only when a buffer was rewritten. The counter is shared by all entries, so two
    // uploads do not get the same number.
    if (!sameVertices || !sameTriangles) entry.revision = nextRevision_++;
    entry.vertexCapacity = n;
    entry.version = mesh.version;
}

// Joins all submeshes into one index buffer. The three lists get one item per submesh, even an
// empty one, so they share its index. Submeshes keeping 2 and 3 triangles give starts 0 and 6 and
// counts 6 and 9.
void GlMeshCache::UploadTriangles(GlMesh& entry, const Mesh& mesh) {
    const std::size_t n = mesh.vertices.size();
    indexScratch_.clear();
    entry.firstIndex.clear();
    entry.indexCount.clear();
    entry.winding.clear();
    for (const std::vector<int>& sub : mesh.subMeshes) {
        entry.winding.push_back(WindingOf(mesh, sub));
        entry.firstIndex.push_back(int(indexScratch_.size()));
        int kept = 0;
        // Indices beyond the vertex arrays would read outside the buffer; drop such triangles.
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            if (sub[t] < 0 || sub[t + 1] < 0 || sub[t + 2] < 0 || std::size_t(sub[t]) >= n ||
                std::size_t(sub[t + 1]) >= n || std::size_t(sub[t + 2]) >= n)
                continue;
            indexScratch_.insert(indexScratch_.end(), {std::uint32_t(sub[t]), std::uint32_t(sub[t + 1]),
                                                       std::uint32_t(sub[t + 2])});
            kept += 3;
        }
        entry.indexCount.push_back(kept);
    }
    // The index buffer binding belongs to the bound vertex array, so binding it without this would
    // alter whichever array was current.
    glBindVertexArray(entry.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexScratch_.size() * sizeof(std::uint32_t)),
                 indexScratch_.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
    entry.indexCapacity = indexScratch_.size();
    // Stores the list as given, dropped triangles included, because Upload compares it with the
    // mesh's own.
    entry.uploadedTriangles = mesh.subMeshes;
    uploadedBytes += indexScratch_.size() * sizeof(std::uint32_t);
}

void GlMeshCache::Collect(std::uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 9 survives Collect(10) and goes at Collect(11). Adding 1 on
        // the left avoids wrapping below zero at frame 0.
        if (it->second.source.expired() || it->second.lastUsedFrame + 1 < frame) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace spool
