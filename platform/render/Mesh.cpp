/*
 * Derives index lists, normals and bounds from a mesh's arrays.
 */
#include "platform/render/Mesh.h"

namespace spool {

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    const int n = vertexCount();
    for (const auto& s : subMeshes) {
        // Steps over whole triangles, so one or two leftover indices are ignored.
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            int a = s[i], b = s[i + 1], c = s[i + 2];
            // A triangle with an index outside the vertex array is skipped, which keeps the reads
            // and writes below in range.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            // Clockwise front faces in a left-handed world: the face normal is (b−a)×(c−a).
            Vector3 f = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // The cross product's length is twice the triangle's area, so adding it unnormalized
            // gives larger faces more weight.
            normals[a] += f;
            normals[b] += f;
            normals[c] += f;
        }
    }
    for (auto& v : normals) v = math::Normalized(v);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

}  // namespace spool
