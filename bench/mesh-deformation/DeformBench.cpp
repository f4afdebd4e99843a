// Deformation speed: the plain reference, the production path and a plain copy of the same
// vertex arrays (the memory floor), on single parts of 130–4,004 vertices and on a 40-part
// scene of ~16k vertices where every part carries a bend, a twist and a curve displacement
// (StripScene.h). Compare figures within one run: the ratios are what the benchmark is for.
//
// The kernel benchmarks (BendKernel, UpdateStage, the SceneUpdateAll family) take a kernel path
// as their last argument, labelled by name: 0 hand-written (AVX2), 1 vector (VectorLanes, eight
// lanes where the processor has AVX2), 2 the vector kernels four lanes to a register (what ARM
// and the browser run; only where path 1 runs eight), 3 plain loops; so one run compares the
// paths on the same points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/mesh-deformation/PartStages.h"
#include "bench/mesh-deformation/StripScene.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/DeformableSystem.h"
#include "mesh-deformation/DeformationData.h"
#include "mesh-deformation/ReferenceDeformation.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"

namespace spool {
namespace {

using bench::kPeelAtRest;
using bench::kPeelMidway;
using bench::MakeStrip;
using bench::StripSteps;

// Selects the kernel path a benchmark's argument names for its lifetime; a path this processor
// lacks skips the benchmark with a message.
class PathChoice {
public:
    PathChoice(benchmark::State& state, int argument) {
        const auto path = static_cast<kernels::KernelPath>(state.range(argument));
        const auto paths = kernels::AvailablePaths();
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
            state.SkipWithError("this kernel path is not available on this processor");
            return;
        }
        kernels::UsePath(path);
        name_ = kernels::NameOf(path);
        state.SetLabel(name_);
    }
    const char* name() const { return name_; }
    ~PathChoice() { kernels::UsePath(kernels::AvailablePaths().front()); }
    PathChoice(const PathChoice&) = delete;
    PathChoice& operator=(const PathChoice&) = delete;

private:
    const char* name_ = "unavailable";
};

constexpr int kPathCount = 4;

struct Part {
    std::shared_ptr<Mesh> source;
    std::vector<DeformStep> steps;
};

Part MakePart(int length, int segmentsPerUnit, float peelAt = kPeelAtRest) {
    return {MakeStrip(length, segmentsPerUnit), StripSteps(static_cast<float>(length), peelAt)};
}

// The scene: lengths 2–8, 16–64 segments per unit.
std::vector<Part> MakeScene(float peelAt = kPeelAtRest) {
    std::vector<Part> parts;
    for (int i = 0; i < 40; ++i)
        parts.push_back(MakePart(bench::SceneLength(i), bench::SceneSegmentsPerUnit(i), peelAt));
    return parts;
}

// The share of the scene's points inside the peel curve's span (0 < t < 1), where its lookup runs.
double CurveCoverage(const std::vector<Part>& parts) {
    int inside = 0, all = 0;
    for (const Part& p : parts) {
        const DeformStep& curve = p.steps[2];
        for (const Vector3& v : p.source->vertices) {
            const float t = math::MultiplyPoint(curve.meshToAxis, v).z + curve.curve.offset;
            inside += t > 0 && t < 1 ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(inside) / all;
}

int VertexCount(const std::vector<Part>& parts) {
    int n = 0;
    for (const Part& p : parts) n += p.source->vertexCount();
    return n;
}

// The formulas as written, one vertex at a time, then the mesh's own normals and bounds.
void NaiveUpdate(const Part& part, Mesh& drawn) {
    ReferenceDeformation<float>::Run(part.steps, part.source->vertices, drawn.vertices);
    drawn.RecalculateNormals();
    drawn.RecalculateBounds();
}

void PlainCopy(const Part& part, Mesh& drawn) {
    const auto& from = part.source->vertices;
    drawn.vertices.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) drawn.vertices[i] = from[i];
    benchmark::DoNotOptimize(drawn.vertices.data());
}

struct FastPart {
    DeformationData data;
    DeformChain chain;
};

void FastUpdate(const Part& part, FastPart& fast) {
    fast.chain.Build(part.steps);
    fast.data.Update(fast.chain, true, true);
}

const int kPartSizes[][2] = {{2, 32}, {4, 64}, {8, 64}, {8, 250}};  // 130, 514, 1026, 4002 vertices

void PartArguments(benchmark::internal::Benchmark* b) {
    for (const auto& size : kPartSizes) b->Args({size[0], size[1]});
}

void BM_PartNaive(benchmark::State& state) {
    const Part part = MakePart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Mesh drawn = *part.source;
    for (auto _ : state) NaiveUpdate(part, drawn);
    state.SetItemsProcessed(state.iterations() * part.source->vertexCount());
    state.counters["vertices"] = part.source->vertexCount();
}
BENCHMARK(BM_PartNaive)->Apply(PartArguments);

void BM_PartFast(benchmark::State& state) {
    const Part part = MakePart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    FastPart fast;
    fast.data.Build(part.source);
    for (auto _ : state) FastUpdate(part, fast);
    state.SetItemsProcessed(state.iterations() * part.source->vertexCount());
    state.counters["vertices"] = part.source->vertexCount();
}
BENCHMARK(BM_PartFast)->Apply(PartArguments);

void BM_PartCopy(benchmark::State& state) {
    const Part part = MakePart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Mesh drawn = *part.source;
    for (auto _ : state) PlainCopy(part, drawn);
    state.SetItemsProcessed(state.iterations() * part.source->vertexCount());
}
BENCHMARK(BM_PartCopy)->Apply(PartArguments);

// The bend kernel alone over one array: the inner loop's throughput.
void BM_BendKernel(benchmark::State& state) {
    const PathChoice path(state, 0);
    const Part part = MakePart(8, 250);
    VertexStreams source, out;
    source.Load(part.source->vertices);
    out.Resize(source.count());
    const BendKernel bend = BendKernel::Make(part.steps[0].bend, Affine3::From(part.steps[0].meshToAxis));
    const KernelSpan span{source.x(), source.y(), source.z(), out.x(), out.y(), out.z(), 0, source.count()};
    for (auto _ : state) {
        kernels::RunBend(bend, span);
        benchmark::DoNotOptimize(out.x());
    }
    state.SetItemsProcessed(state.iterations() * source.count());
}
BENCHMARK(BM_BendKernel)->ArgName("path")->DenseRange(0, kPathCount - 1);

void BM_BendNaive(benchmark::State& state) {
    const Part part = MakePart(8, 250);
    std::vector<Vector3> out;
    for (auto _ : state) {
        ReferenceDeformation<float>::Run({part.steps[0]}, part.source->vertices, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * part.source->vertexCount());
}
BENCHMARK(BM_BendNaive);

void SceneNaive(benchmark::State& state, float peelAt) {
    const auto scene = MakeScene(peelAt);
    std::vector<Mesh> drawn;
    for (const Part& p : scene) drawn.push_back(*p.source);
    for (auto _ : state)
        for (size_t i = 0; i < scene.size(); ++i) NaiveUpdate(scene[i], drawn[i]);
    state.SetItemsProcessed(state.iterations() * VertexCount(scene));
    state.counters["vertices"] = VertexCount(scene);
    state.counters["inCurve"] = CurveCoverage(scene);
}

void BM_SceneNaive(benchmark::State& state) {
    SceneNaive(state, kPeelAtRest);
}
BENCHMARK(BM_SceneNaive)->Unit(benchmark::kMicrosecond);

void BM_SceneMidPeelNaive(benchmark::State& state) {
    SceneNaive(state, kPeelMidway);
}
BENCHMARK(BM_SceneMidPeelNaive)->Unit(benchmark::kMicrosecond);

void BM_SceneCopy(benchmark::State& state) {
    const auto scene = MakeScene();
    std::vector<Mesh> drawn;
    for (const Part& p : scene) drawn.push_back(*p.source);
    for (auto _ : state)
        for (size_t i = 0; i < scene.size(); ++i) PlainCopy(scene[i], drawn[i]);
    state.SetItemsProcessed(state.iterations() * VertexCount(scene));
}
BENCHMARK(BM_SceneCopy)->Unit(benchmark::kMicrosecond);

void BM_SceneUpdateAll(benchmark::State& state) {
    const PathChoice path(state, 0);
    bench::StripScene scene;
    for (auto _ : state) {
        scene.ChangeEverything();
        DeformableSystem::UpdateAll();
    }
    state.SetItemsProcessed(state.iterations() * scene.vertices);
    state.counters["vertices"] = scene.vertices;
}
BENCHMARK(BM_SceneUpdateAll)->ArgName("path")->DenseRange(0, kPathCount - 1)->Unit(benchmark::kMicrosecond);

// The same scene with nothing changing: every part finds its deformers as they were and is
// skipped. Compare with BM_SceneUpdateAll from the same run. Scenes of 40, 160 and 640 parts
// show what a frame at rest costs per part that exists.
void BM_SceneUpdateAllAtRest(benchmark::State& state) {
    bench::StripScene scene(static_cast<int>(state.range(0)));
    DeformableSystem::UpdateAll();
    for (auto _ : state) DeformableSystem::UpdateAll();
    state.counters["vertices"] = scene.vertices;
}
BENCHMARK(BM_SceneUpdateAllAtRest)
    ->ArgName("parts")
    ->Arg(40)
    ->Arg(160)
    ->Arg(640)
    ->Unit(benchmark::kMicrosecond);

// One fold in a scene of 40, 160 or 640 parts: one part's bend changes every frame and only
// that part is deformed again.
void BM_SceneOneFold(benchmark::State& state) {
    bench::StripScene scene(static_cast<int>(state.range(0)));
    DeformableSystem::UpdateAll();
    BendDeformer* bend = FindObjectOfType<BendDeformer>();
    int frame = 0;
    for (auto _ : state) {
        bend->angle = 170.0f - float(++frame % 30);
        DeformableSystem::UpdateAll();
    }
    state.counters["vertices"] = scene.vertices;
}
BENCHMARK(BM_SceneOneFold)->ArgName("parts")->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMicrosecond);

void BM_SceneMidPeelUpdateAll(benchmark::State& state) {
    const PathChoice path(state, 0);
    bench::StripScene scene(40, kPeelMidway);
    for (auto _ : state) {
        scene.ChangeEverything();
        DeformableSystem::UpdateAll();
    }
    state.SetItemsProcessed(state.iterations() * scene.vertices);
}
BENCHMARK(BM_SceneMidPeelUpdateAll)
    ->ArgName("path")
    ->DenseRange(0, kPathCount - 1)
    ->Unit(benchmark::kMicrosecond);

// The same after 3 ms of idling, as between frames: caches and predictors have gone cold.
void BM_SceneUpdateAllAfterIdle(benchmark::State& state) {
    bench::StripScene scene;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        scene.ChangeEverything();
        const auto start = std::chrono::steady_clock::now();
        DeformableSystem::UpdateAll();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * scene.vertices);
}
BENCHMARK(BM_SceneUpdateAllAfterIdle)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Worker threads: scenes of 40 and 400 parts (~16k and ~164k vertices) with 0–7 workers that
// sleep between frames, as they do in the game.
void BM_SceneWorkers(benchmark::State& state) {
    bench::StripScene scene(static_cast<int>(state.range(0)));
    const int threshold = DeformableSystem::parallelVertexThreshold;
    DeformableSystem::parallelVertexThreshold = 0;
    DeformableSystem::SetWorkerCount(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        scene.ChangeEverything();
        const auto start = std::chrono::steady_clock::now();
        DeformableSystem::UpdateAll();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    DeformableSystem::SetWorkerCount(0);
    DeformableSystem::parallelVertexThreshold = threshold;
    state.SetItemsProcessed(state.iterations() * scene.vertices);
    state.counters["vertices"] = scene.vertices;
}
BENCHMARK(BM_SceneWorkers)
    ->ArgsProduct({{40, 120, 400}, {0, 1, 3, 7}})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

// One 1,026-vertex part, stage by stage (PartStages.h: 0 bend, 1 twist, 2 curve displacement
// at rest, 3 the way back to mesh space, 4 interleaving positions, 5 bounds, 6 normals,
// 7 compiling the chain, 8 curve displacement mid-peel, 9 the parity interleave taking the
// bounds, as strips leave the update), on each kernel path.
void BM_UpdateStage(benchmark::State& state) {
    const PathChoice path(state, 1);
    bench::PartStages part(8, 64);
    const int stage = static_cast<int>(state.range(0));
    for (auto _ : state) {
        part.Run(stage);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(bench::PartStages::NameOf(stage)) + ", " + path.name());
    state.SetItemsProcessed(state.iterations() * part.vertexCount());
}
BENCHMARK(BM_UpdateStage)
    ->ArgNames({"stage", "path"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, bench::PartStages::kStageCount - 1, 1),
                   benchmark::CreateDenseRange(0, kPathCount - 1, 1)});

}  // namespace
}  // namespace spool
