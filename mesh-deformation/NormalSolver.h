#pragma once
// Vertex normals of a deformed mesh by averaging the area-weighted normals of the faces around
// each vertex, the same rule as Mesh::RecalculateNormals, with the triangle list analysed once.
//
// Strip and grid meshes list their triangles in regular runs: triangle j of a run is
// (a + j·s, b + j·s, c + j·s). Such runs are computed with vector loops over the position
// arrays; the triangles that fit no run go through the plain per-triangle loop. When every run
// steps by two (a strip two vertices wide), the solver works on positions kept evens first
// (see SlotOf), where each run is contiguous; the deformation keeps its arrays in that order.
#include <vector>

#include "mesh-deformation/VertexStreams.h"
#include "platform/math/Math.h"

namespace spool {

class Mesh;

/// The triangles of one mesh, checked and sorted into runs when built; recomputes normals
/// per update. Solvers on different threads may run at once.
class NormalSolver {
public:
    /// A stretch of triangles whose indices advance by `step` from one triangle to the next.
    struct Run {
        int a, b, c;
        int step;
        int count;
    };
    /// Runs shorter than this are not worth a vector loop.
    static constexpr int kShortestRun = 8;

    /// Takes every triangle of every sub-mesh whose three indices name existing vertices.
    void Build(const Mesh& mesh);
    /// Number of triangles kept.
    int triangleCount() const { return triangleCount_; }
    /// Triangles covered by runs (the rest take the plain loop).
    int trianglesInRuns() const;
    const std::vector<Run>& runs() const { return runs_; }

    /// Whether positions are expected evens first (vertex 2i at slot i, 2i + 1 at evens + i).
    bool byParity() const { return byParity_; }
    /// The array slot of vertex v: v itself, or its place in the evens-first order.
    int SlotOf(int v) const { return byParity_ ? ((v & 1) ? evens_ + (v >> 1) : (v >> 1)) : v; }

    /// Writes one unit normal per vertex, in vertex order, from positions stored in slot order
    /// (zero where the faces around a vertex have no area).
    void Recalculate(const VertexStreams& slotPositions, std::vector<Vector3>& normals) const;

private:
    /// Working arrays shared by every solver on a thread: per-vertex sums of face normals and
    /// the face normals of the run being added up.
    struct Scratch {
        VertexStreams sums;
        std::vector<float> fx, fy, fz;
    };
    static Scratch& ScratchFor(int vertices, int longestRun);
    void FindRuns(const std::vector<int>& triangles, int period, std::vector<Run>& runs,
                  std::vector<int>& rest) const;
    void AccumulateRun(const Run& run, const VertexStreams& p, Scratch& scratch) const;
    /// Adds a step-one run's faces (already in the scratch) to its three corners.
    static void AddContiguousCorners(const Run& run, Scratch& scratch);
    void AccumulateRest(const VertexStreams& p, Scratch& scratch) const;

    std::vector<Run> runs_;
    std::vector<int> rest_;  // triangles outside runs, three indices each
    int vertexCount_ = 0;
    int triangleCount_ = 0;
    bool byParity_ = false;
    int evens_ = 0;
    int longestRun_ = 0;
};

}  // namespace spool
