#pragma once
// Vertex normals of a deformed mesh by averaging the area-weighted normals of the faces around
// each vertex, the same rule as Mesh::RecalculateNormals, with the triangle list checked once.
#include <vector>

#include "platform/math/Math.h"

namespace spool {

class Mesh;

/// The triangles of one mesh, flattened and checked when built; recomputes normals per update.
class NormalSolver {
public:
    /// Takes every triangle of every sub-mesh whose three indices name existing vertices.
    void Build(const Mesh& mesh);
    /// Number of triangles kept.
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    /// Writes one unit normal per position (zero where the faces around a vertex have no area).
    void Recalculate(const std::vector<Vector3>& positions, std::vector<Vector3>& normals) const;

private:
    std::vector<int> triangles_;
    int vertexCount_ = 0;
};

}  // namespace spool
