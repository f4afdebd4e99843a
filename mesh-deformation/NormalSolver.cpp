#include "mesh-deformation/NormalSolver.h"

#include <algorithm>
#include <cmath>

#include "mesh-deformation/DeformKernels.h"
#include "mesh-deformation/VectorLanes.h"
#include "platform/render/Mesh.h"

namespace spool {
namespace {

// Face normals of triangles j = 0 … count−1 of a run, with the step fixed at compile time so
// that the strided loads vectorise. Clockwise front faces in a left-handed world: the face
// normal is (b − a) × (c − a).
template <int Step>
[[gnu::always_inline]] inline void RunFaces(const float* __restrict x, const float* __restrict y,
                                            const float* __restrict z, int a, int b, int c, int count,
                                            float* __restrict fx, float* __restrict fy,
                                            float* __restrict fz) {
    for (int j = 0; j < count; ++j) {
        const int ia = a + j * Step, ib = b + j * Step, ic = c + j * Step;
        const float ux = x[ib] - x[ia], uy = y[ib] - y[ia], uz = z[ib] - z[ia];
        const float vx = x[ic] - x[ia], vy = y[ic] - y[ia], vz = z[ic] - z[ia];
        fx[j] = uy * vz - uz * vy;
        fy[j] = uz * vx - ux * vz;
        fz[j] = ux * vy - uy * vx;
    }
}

// Adds face normals to sums stored contiguously from `slot` on (vector loop, no conflicts).
SPOOL_VECTOR_CLONES void AddContiguous(float* __restrict nx, float* __restrict ny, float* __restrict nz,
                                       int slot, int count, const float* __restrict fx,
                                       const float* __restrict fy, const float* __restrict fz) {
    for (int j = 0; j < count; ++j) {
        nx[slot + j] += fx[j];
        ny[slot + j] += fy[j];
        nz[slot + j] += fz[j];
    }
}

// Adds the face normals of a run to two corners one slot apart in one pass: slot + j takes
// face j from the first corner and face j − 1 from the second. f[−1] and f[count] are zero.
SPOOL_VECTOR_CLONES void AddNeighbourPair(float* __restrict nx, float* __restrict ny, float* __restrict nz,
                                          int slot, int count, const float* __restrict fx,
                                          const float* __restrict fy, const float* __restrict fz) {
    for (int j = 0; j <= count; ++j) {
        nx[slot + j] += fx[j] + fx[j - 1];
        ny[slot + j] += fy[j] + fy[j - 1];
        nz[slot + j] += fz[j] + fz[j - 1];
    }
}

SPOOL_VECTOR_CLONES void FacesStepOne(const float* x, const float* y, const float* z,
                                      const NormalSolver::Run& r, float* fx, float* fy, float* fz) {
    RunFaces<1>(x, y, z, r.a, r.b, r.c, r.count, fx, fy, fz);
}

SPOOL_VECTOR_CLONES void FacesStepTwo(const float* x, const float* y, const float* z,
                                      const NormalSolver::Run& r, float* fx, float* fy, float* fz) {
    RunFaces<2>(x, y, z, r.a, r.b, r.c, r.count, fx, fy, fz);
}

void AddTriangle(const float* x, const float* y, const float* z, int a, int b, int c, float* nx, float* ny,
                 float* nz) {
    const float ux = x[b] - x[a], uy = y[b] - y[a], uz = z[b] - z[a];
    const float vx = x[c] - x[a], vy = y[c] - y[a], vz = z[c] - z[a];
    const float fx = uy * vz - uz * vy, fy = uz * vx - ux * vz, fz = ux * vy - uy * vx;
    for (int v : {a, b, c}) {
        nx[v] += fx;
        ny[v] += fy;
        nz[v] += fz;
    }
}

SPOOL_VECTOR_CLONES void ClearSums(float* __restrict nx, float* __restrict ny, float* __restrict nz,
                                   int count) {
    for (int i = 0; i < count; ++i) nx[i] = ny[i] = nz[i] = 0.0f;
}

}  // namespace

void NormalSolver::Build(const Mesh& mesh) {
    vertexCount_ = mesh.vertexCount();
    std::vector<int> triangles;
    for (const auto& subMesh : mesh.subMeshes) {
        for (size_t i = 0; i + 2 < subMesh.size(); i += 3) {
            const int a = subMesh[i], b = subMesh[i + 1], c = subMesh[i + 2];
            const bool valid =
                a >= 0 && b >= 0 && c >= 0 && a < vertexCount_ && b < vertexCount_ && c < vertexCount_;
            if (valid) triangles.insert(triangles.end(), {a, b, c});
        }
    }
    triangleCount_ = static_cast<int>(triangles.size() / 3);
    // Grids interleave a few triangle shapes (a quad's two halves); try the usual periods and
    // keep the one that puts the most triangles into runs.
    runs_.clear();
    rest_ = triangles;
    int bestCovered = 0;
    for (int period = 1; period <= 4; ++period) {
        std::vector<Run> runs;
        std::vector<int> rest;
        FindRuns(triangles, period, runs, rest);
        const int covered = triangleCount_ - static_cast<int>(rest.size() / 3);
        if (covered > bestCovered) {
            bestCovered = covered;
            runs_ = std::move(runs);
            rest_ = std::move(rest);
        }
    }
    // Runs that step by two touch every other vertex; keeping even and odd vertices apart
    // (positions and sums alike) turns every such run into a contiguous stretch.
    byParity_ =
        !runs_.empty() && std::all_of(runs_.begin(), runs_.end(), [](const Run& r) { return r.step == 2; });
    evens_ = (vertexCount_ + 1) / 2;
    if (byParity_)
        for (Run& r : runs_) r = {SlotOf(r.a), SlotOf(r.b), SlotOf(r.c), 1, r.count};
    for (int& v : rest_) v = SlotOf(v);
    longestRun_ = 0;
    for (const Run& r : runs_) longestRun_ = std::max(longestRun_, r.count);
}

void NormalSolver::FindRuns(const std::vector<int>& triangles, int period, std::vector<Run>& runs,
                            std::vector<int>& rest) const {
    const int count = static_cast<int>(triangles.size() / 3);
    auto corner = [&](int t, int k) { return triangles[3 * t + k]; };
    auto keep = [&](int first, int length, int step) {
        if (length >= kShortestRun) {
            runs.push_back({corner(first, 0), corner(first, 1), corner(first, 2), step, length});
            return;
        }
        for (int i = 0; i < length; ++i)
            for (int k = 0; k < 3; ++k) rest.push_back(corner(first + i * period, k));
    };
    for (int family = 0; family < period; ++family) {
        int first = family, length = 0, step = 0;
        for (int t = family; t < count; t += period) {
            if (length == 0) {
                first = t;
                length = 1;
                continue;
            }
            const int previous = t - period;
            const int d = corner(t, 0) - corner(previous, 0);
            const bool sameStep = (d == 1 || d == 2) && corner(t, 1) - corner(previous, 1) == d &&
                                  corner(t, 2) - corner(previous, 2) == d && (length == 1 || d == step);
            if (sameStep) {
                step = d;
                ++length;
                continue;
            }
            keep(first, length, step);
            first = t;
            length = 1;
            step = 0;
        }
        if (length > 0) keep(first, length, step);
    }
}

int NormalSolver::trianglesInRuns() const {
    return triangleCount_ - static_cast<int>(rest_.size() / 3);
}

NormalSolver::Scratch& NormalSolver::ScratchFor(int vertices, int longestRun) {
    static thread_local Scratch scratch;
    if (scratch.sums.count() < vertices) scratch.sums.Resize(vertices);
    // A zero before and after the faces of a run (see AccumulateRun).
    if (static_cast<int>(scratch.fx.size()) < longestRun + 2) {
        scratch.fx.resize(longestRun + 2);
        scratch.fy.resize(longestRun + 2);
        scratch.fz.resize(longestRun + 2);
    }
    return scratch;
}

void NormalSolver::AccumulateRun(const Run& run, const VertexStreams& p, Scratch& scratch) const {
    float *fx = scratch.fx.data() + 1, *fy = scratch.fy.data() + 1, *fz = scratch.fz.data() + 1;
    if (run.step == 1)
        FacesStepOne(p.x(), p.y(), p.z(), run, fx, fy, fz);
    else
        FacesStepTwo(p.x(), p.y(), p.z(), run, fx, fy, fz);
    float *nx = scratch.sums.x(), *ny = scratch.sums.y(), *nz = scratch.sums.z();
    if (run.step == 1) {
        AddContiguousCorners(run, scratch);
        return;
    }
    for (int corner : {run.a, run.b, run.c}) {
        for (int j = 0; j < run.count; ++j) {
            nx[corner + j * run.step] += fx[j];
            ny[corner + j * run.step] += fy[j];
            nz[corner + j * run.step] += fz[j];
        }
    }
}

void NormalSolver::AddContiguousCorners(const Run& run, Scratch& scratch) {
    float *fx = scratch.fx.data() + 1, *fy = scratch.fy.data() + 1, *fz = scratch.fz.data() + 1;
    float *nx = scratch.sums.x(), *ny = scratch.sums.y(), *nz = scratch.sums.z();
    // Strips put two corners of a run in neighbouring slots; those two share one pass over the
    // sums, with a zero face on either side of the run standing in for the missing neighbour.
    fx[-1] = fy[-1] = fz[-1] = fx[run.count] = fy[run.count] = fz[run.count] = 0.0f;
    int corners[3] = {run.a, run.b, run.c};
    std::sort(corners, corners + 3);
    int single = -1;
    if (corners[1] == corners[0] + 1) {
        AddNeighbourPair(nx, ny, nz, corners[0], run.count, fx, fy, fz);
        single = corners[2];
    } else if (corners[2] == corners[1] + 1) {
        AddNeighbourPair(nx, ny, nz, corners[1], run.count, fx, fy, fz);
        single = corners[0];
    }
    if (single >= 0) {
        AddContiguous(nx, ny, nz, single, run.count, fx, fy, fz);
        return;
    }
    for (int corner : corners) AddContiguous(nx, ny, nz, corner, run.count, fx, fy, fz);
}

void NormalSolver::AccumulateRest(const VertexStreams& p, Scratch& scratch) const {
    for (size_t i = 0; i + 2 < rest_.size(); i += 3)
        AddTriangle(p.x(), p.y(), p.z(), rest_[i], rest_[i + 1], rest_[i + 2], scratch.sums.x(),
                    scratch.sums.y(), scratch.sums.z());
}

void NormalSolver::Recalculate(const VertexStreams& positions, std::vector<Vector3>& normals) const {
    // The triangles were checked against this many vertices; other positions would be read out
    // of range, so they get zero normals instead.
    if (positions.count() != vertexCount_ || vertexCount_ == 0) {
        normals.assign(positions.count(), Vector3(0.0f));
        return;
    }
    normals.resize(vertexCount_);  // every entry is written below
    Scratch& scratch = ScratchFor(vertexCount_, longestRun_);
    float* nx = scratch.sums.x();
    float* ny = scratch.sums.y();
    float* nz = scratch.sums.z();
    ClearSums(nx, ny, nz, vertexCount_);
    for (const Run& run : runs_) AccumulateRun(run, positions, scratch);
    AccumulateRest(positions, scratch);
    kernels::RunNormalize(nx, ny, nz, vertexCount_);
    if (byParity_)
        kernels::RunInterleaveByParity(nx, ny, nz, normals.data(), vertexCount_);
    else
        kernels::RunInterleave(nx, ny, nz, normals.data(), 0, vertexCount_);
}

}  // namespace spool
