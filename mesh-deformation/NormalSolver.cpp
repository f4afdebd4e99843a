#include "mesh-deformation/NormalSolver.h"

#include <cmath>

#include "platform/render/Mesh.h"

namespace spool {

void NormalSolver::Build(const Mesh& mesh) {
    vertexCount_ = mesh.vertexCount();
    triangles_.clear();
    for (const auto& subMesh : mesh.subMeshes) {
        for (size_t i = 0; i + 2 < subMesh.size(); i += 3) {
            const int a = subMesh[i], b = subMesh[i + 1], c = subMesh[i + 2];
            const bool valid = a >= 0 && b >= 0 && c >= 0 && a < vertexCount_ && b < vertexCount_ && c < vertexCount_;
            if (!valid) continue;
            triangles_.insert(triangles_.end(), {a, b, c});
        }
    }
}

void NormalSolver::Recalculate(const std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
    normals.assign(positions.size(), Vector3(0.0f));
    // The triangle list was checked against this many vertices; a shorter array would be read
    // out of range, so it gets zero normals instead.
    if (static_cast<int>(positions.size()) < vertexCount_) return;
    const Vector3* p = positions.data();
    Vector3* n = normals.data();
    const int* t = triangles_.data();
    const size_t indexCount = triangles_.size();
    for (size_t i = 0; i < indexCount; i += 3) {
        const int a = t[i], b = t[i + 1], c = t[i + 2];
        // Clockwise front faces in a left-handed world: the face normal is (b − a) × (c − a).
        const Vector3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    float* f = &normals.data()->x;
    const size_t count = normals.size();
    for (size_t i = 0; i < count; ++i) {
        const float x = f[3 * i], y = f[3 * i + 1], z = f[3 * i + 2];
        const float length = std::sqrt(x * x + y * y + z * z);
        const float scale = length > 1e-5f ? 1.0f / length : 0.0f;
        f[3 * i] = x * scale;
        f[3 * i + 1] = y * scale;
        f[3 * i + 2] = z * scale;
    }
}

}  // namespace spool
