// The mesh data of a deformable: the drawn mesh is the source put through the chain, with
// normals and bounds as the mesh itself would compute them, whatever shape the triangle list has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "mesh-deformation/DeformationData.h"
#include "tests/mesh-deformation/DeformTestSupport.h"

namespace spool {
namespace {

// A grid of `columns` × `rows` vertices, row by row, two triangles per quad.
std::shared_ptr<Mesh> MakeGrid(int columns, int rows) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<int> triangles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) mesh->vertices.push_back({0.1f * c, 0.2f * r, 0.0f});
    // Both loops stop one short because a quad reaches into the next row and column. A 12 by 9
    // grid gives 11 * 8 = 88 quads, so 176 triangles.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // With 12 columns, r = 1 and c = 2 give v = 14 and the triangles 14, 15, 26 and 15,
            // 27, 26. Both wind the same way, so their normals agree on a flat grid.
            const int v = r * columns + c;
            triangles.insert(triangles.end(), {v, v + 1, v + columns, v + 1, v + columns + 1, v + columns});
        }
    }
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// Rough up the surface so that every normal differs.
void Wrinkle(Mesh& mesh, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> bump(-0.05f, 0.05f);
    // Writes the mesh in place, so call it before anything is built from the mesh. The height
    // moves up to 0.2 either way, four times the sideways shift, which tilts the faces well apart.
    for (Vector3& v : mesh.vertices) v += Vector3(bump(rng), bump(rng), bump(rng) * 4);
}

// Reorders whole triangles and keeps the three corners of each in order, so winding and surface
// stay the same and only the layout of the list changes. The fixed seed gives the same order on
// each run, and only the first sub-mesh is read.
std::shared_ptr<Mesh> Shuffled(std::shared_ptr<Mesh> mesh) {
    auto out = mesh->Clone();
    std::vector<std::array<int, 3>> triangles;
    const auto& t = mesh->subMeshes[0];
    for (size_t i = 0; i + 2 < t.size(); i += 3) triangles.push_back({t[i], t[i + 1], t[i + 2]});
    std::shuffle(triangles.begin(), triangles.end(), std::mt19937(5));
    std::vector<int> flat;
    for (const auto& tri : triangles) flat.insert(flat.end(), tri.begin(), tri.end());
    out->SetTriangles(std::move(flat));
    return out;
}

// One triangle layout to test. expectRuns says whether NormalSolver should find any triangles it
// can handle as runs.
struct MeshCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    bool expectRuns;
};

// Builds new meshes on every call, so a test may wrinkle them in place without touching what the
// next caller gets.
std::vector<MeshCase> Cases() {
    std::vector<MeshCase> cases;
    cases.push_back({"two-wide strip", testing::MakeRibbon(4, 40), true});
    cases.push_back({"grid, rows of quads", MakeGrid(12, 9), true});
    cases.push_back({"grid in random triangle order", Shuffled(MakeGrid(12, 9)), false});
    auto odd = testing::MakeRibbon(3, 20);
    odd->vertices.push_back({9, 9, 9});  // an odd count, and a vertex no triangle uses
    cases.push_back({"strip with a loose vertex", odd, true});
    auto broken = MakeGrid(10, 4);
    // The grid has 40 vertices, so 999 and -1 are out of range and each of the two whole triangles
    // here holds one bad index. The runs expected for this case must come from the first sub-mesh.
    broken->subMeshes.push_back({0, 1, 999, -1, 2, 3, 4, 5});  // bad indices and a stray pair
    cases.push_back({"grid with a second, broken sub-mesh", broken, true});
    auto small = testing::MakeRibbon(1, 2);
    cases.push_back({"strip too short for runs", small, false});
    return cases;
}

TEST(DeformationData, NormalsAndBoundsMatchTheMeshsOwnForEveryTriangleLayout) {
    testing::OnEveryPath([] {
        // Restarts with each call of the lambda, so a mesh gets the same wrinkles every time.
        unsigned seed = 1;
        for (MeshCase& c : Cases()) {
            SCOPED_TRACE(c.name);
            Wrinkle(*c.mesh, seed++);
            DeformationData data;
            data.Build(c.mesh);
            // This separate solver only confirms that the case has the layout it claims. Without
            // it, a change in run detection could leave one kind of layout untested while the
            // comparisons below still pass.
            NormalSolver solver;
            solver.Build(*c.mesh);
            EXPECT_EQ(solver.trianglesInRuns() > 0, c.expectRuns);
            data.Update(DeformChain(), true, true);

            // The reference is a copy of the source on which Mesh does its own normals and bounds,
            // independent of DeformationData.
            Mesh expected = *c.mesh;
            expected.RecalculateNormals();
            expected.RecalculateBounds();
            const Mesh& drawn = *data.drawn();
            EXPECT_EQ(drawn.vertices, c.mesh->vertices);  // an empty chain draws the source as it is
            // Must stop on a mismatch, since the loop below indexes both arrays by the expected
            // size.
            ASSERT_EQ(drawn.normals.size(), expected.normals.size());
            for (size_t i = 0; i < expected.normals.size(); ++i)
                ASSERT_LT(glm::length(drawn.normals[i] - expected.normals[i]), 1e-5f) << "vertex " << i;
            EXPECT_EQ(drawn.bounds, expected.bounds);
        }
    });
}

TEST(DeformationData, DeformedStripsAreDrawnInVertexOrder) {
    testing::OnEveryPath([] {
        // The two-wide strip is kept evens first inside; the drawn mesh must not show that.
        auto strip = testing::MakeRibbon(3, 31);
        std::vector<DeformStep> steps = {testing::BendStep(120, 1, 1.5f)};
        testing::SetFrame(steps[0], math::TRS({0, 0, 0}, math::Euler(0, 0, -90), Vector3(1)));
        DeformChain chain;
        chain.Build(steps);
        DeformationData data;
        data.Build(strip);
        data.Update(chain, true, true);
        // RunChain gets the vertices in source order, so comparing index by index fails if the
        // inner order leaks into the drawn mesh.
        const auto expected = testing::RunChain(steps, strip->vertices);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_LT(glm::length(data.drawn()->vertices[i] - expected[i]), 1e-6f);
        Mesh check = *data.drawn();
        check.RecalculateBounds();
        EXPECT_EQ(data.drawn()->bounds, check.bounds);
    });
}

// A fold, a twist and a peel-off curve of the kinds every vector path covers (limited bends and
// twists within a half turn, clamped curves), in frames placed at random about the mesh.
std::vector<DeformStep> RandomFoldTwistAndPeel(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1, 1);
    DeformStep bend = testing::BendStep(170 * unit(rng), unit(rng), 0);
    // Keeps the top between 0.1 and 1.1 above the bottom, so the limited span is never empty or
    // upside down.
    bend.bend.top = bend.bend.bottom + 0.1f + std::fabs(unit(rng));
    DeformStep twist =
        testing::TwistStep(80 * unit(rng), 80 * unit(rng), 0, 0, BoundsMode::Limited, unit(rng) > 0);
    twist.twist.bottom = 2 * unit(rng);
    twist.twist.top = twist.twist.bottom + 0.2f + std::fabs(unit(rng));
    DeformStep peel = testing::RampCurveStep(WrapMode::Clamp, WrapMode::Clamp, unit(rng), unit(rng));
    for (int k = 0; k < CurveDisplaceSettings::kSampleCount; ++k)
        peel.curve.samples[k] = std::cos(0.1f * static_cast<float>(k));
    std::vector<DeformStep> steps = {bend, twist, peel};
    for (DeformStep& step : steps) {
        const Vector3 position(2 * unit(rng), unit(rng), unit(rng));
        const Quaternion rotation = math::Euler(180 * unit(rng), 180 * unit(rng), 180 * unit(rng));
        testing::SetFrame(step, math::TRS(position, rotation, Vector3(1)));
    }
    return steps;
}

TEST(DeformationData, EveryKernelPathDrawsWhatTheFastestDraws) {
    const std::vector<kernels::KernelPath> paths = kernels::AvailablePaths();
#if defined(__x86_64__) || defined(__aarch64__) || defined(__wasm_simd128__)
    // With a single path the comparison loop, which starts at 1, would never run and the test
    // would pass without comparing anything.
    ASSERT_GE(paths.size(), 2u) << "the vector kernels are missing from this build";
#endif
    // Lives outside the loops so that each trial draws a new chain: six cases of eight trials make
    // 48 different ones.
    std::mt19937 rng(2024);
    for (const MeshCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 8; ++trial) {
            DeformChain chain;
            chain.Build(RandomFoldTwistAndPeel(rng));
            std::vector<Mesh> drawn;
            for (kernels::KernelPath path : paths) {
                // Chosen before Build, so both Build and Update run under the path being tested.
                // The chain is shared by all paths, so it cannot cause a difference.
                kernels::UsePath(path);
                DeformationData data;
                data.Build(c.mesh);
                data.Update(chain, true, true);
                // Copies the mesh, because data ends with this pass of the loop.
                drawn.push_back(*data.drawn());
            }
            // Comes before the checks because a failed ASSERT leaves the test at once and would
            // skip a reset placed after them.
            kernels::UsePath(paths.front());
            for (size_t p = 1; p < paths.size(); ++p) {
                SCOPED_TRACE(kernels::NameOf(paths[p]));
                const Mesh& fastest = drawn[0];
                const Mesh& other = drawn[p];
                ASSERT_EQ(other.vertices.size(), fastest.vertices.size());
                for (size_t i = 0; i < fastest.vertices.size(); ++i) {
                    ASSERT_LT(glm::length(other.vertices[i] - fastest.vertices[i]), 2e-5f) << "vertex " << i;
                    ASSERT_LT(glm::length(other.normals[i] - fastest.normals[i]), 1e-4f) << "normal " << i;
                }
                EXPECT_LT(glm::length(other.bounds.min() - fastest.bounds.min()), 2e-5f);
                EXPECT_LT(glm::length(other.bounds.max() - fastest.bounds.max()), 2e-5f);
            }
        }
    }
}

TEST(DeformationData, ARewrittenSourceIsPickedUpAndTheSourceIsNeverWritten) {
    auto strip = testing::MakeRibbon(2, 10);
    DeformationData data;
    data.Build(strip);
    const auto version = data.drawn()->version;
    data.Update(DeformChain(), false, false);
    // The version must rise even when both flags are false and the chain is empty.
    EXPECT_GT(data.drawn()->version, version);
    strip->vertices.resize(6);  // someone replaced the source's vertices
    strip->vertices[0] = {5, 5, 5};
    // The old triangles may point past the six vertices left, so the list is replaced too before
    // the change is announced.
    strip->SetTriangles({0, 1, 2, 3, 4, 5});
    strip->MarkChanged();
    // There is no second Build: Update alone has to notice the new vertex count and resize what it
    // draws.
    data.Update(DeformChain(), true, true);
    EXPECT_EQ(data.drawn()->vertices, strip->vertices);
    EXPECT_EQ(data.drawn()->normals.size(), 6u);
}

TEST(DeformationData, AnEmptyOrMissingSourceIsHarmless) {
    DeformationData data;
    data.Build(nullptr);
    EXPECT_FALSE(data.built());
    // Update must tolerate a null source, and the same object must then accept a real mesh.
    data.Update(DeformChain(), true, true);
    data.Build(std::make_shared<Mesh>());
    data.Update(DeformChain(), true, true);
    // An empty source still has to yield a mesh object, since drawn() is dereferenced here.
    EXPECT_TRUE(data.drawn()->vertices.empty());
    EXPECT_EQ(data.drawn()->bounds, Bounds());
}

}  // namespace
}  // namespace spool
