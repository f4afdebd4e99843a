// Deformation speed of the browser build: the desktop benchmark's 40-part scene (StripScene.h,
// ~16k vertices, every part with a bend, a twist and a curve displacement) updated through
// DeformableSystem::UpdateAll, at rest, while every fold moves and mid-peel, on every kernel path
// the build has (with -msimd128 the vector kernels and the plain loops), against a plain copy of
// the same vertex arrays (the memory floor) run in the same process; then one part's stages,
// per path (PartStages.h). Compare the ratios, not the
// microseconds, with the desktop's bench_deform. Run: node build-web/spool_deform_bench.js
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/mesh-deformation/PartStages.h"
#include "bench/mesh-deformation/StripScene.h"
#include "mesh-deformation/DeformKernels.h"
#include "mesh-deformation/DeformableSystem.h"

namespace spool {
namespace {

/// Microseconds per call of `run`: the best of 21 rounds of 50 calls (the least disturbed;
/// short rounds keep a busy machine's interruptions out of most of them).
double MicrosecondsPerCall(const std::function<void()>& run) {
    constexpr int kRounds = 21, kCalls = 50;
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const double start = emscripten_get_now();
        for (int i = 0; i < kCalls; ++i) run();
        best = std::min(best, (emscripten_get_now() - start) * 1000.0 / kCalls);
    }
    return best;
}

double PlainCopy(const bench::StripScene& scene) {
    std::vector<std::vector<Vector3>> drawn(scene.sources.size());
    volatile float sink = 0;
    return MicrosecondsPerCall([&] {
        for (size_t i = 0; i < scene.sources.size(); ++i) {
            const auto& from = scene.sources[i]->vertices;
            drawn[i].assign(from.begin(), from.end());
        }
        sink = sink + drawn[0][1].y;
    });
}

struct SceneFigures {
    double atRest, folding, midPeel;
};

SceneFigures MeasureScenes() {
    SceneFigures figures{};
    {
        bench::StripScene scene;
        DeformableSystem::UpdateAll();  // builds every part's data once
        figures.atRest = MicrosecondsPerCall([] { DeformableSystem::UpdateAll(); });
        figures.folding = MicrosecondsPerCall([&] {
            scene.MoveEveryFold();
            DeformableSystem::UpdateAll();
        });
    }
    bench::StripScene midPeel(40, bench::kPeelMidway);
    DeformableSystem::UpdateAll();
    figures.midPeel = MicrosecondsPerCall([&] {
        midPeel.MoveEveryFold();
        DeformableSystem::UpdateAll();
    });
    return figures;
}

// Nanoseconds per vertex of every stage of one 1,026-vertex part, one column per path.
void PrintStages(const std::vector<kernels::KernelPath>& paths) {
    bench::PartStages part(8, 64);
    std::printf("one %d-vertex part, ns per vertex:\n  %-20s", part.vertexCount(), "stage");
    for (kernels::KernelPath path : paths) std::printf("%12s", kernels::NameOf(path));
    std::printf("\n");
    for (int stage = 0; stage < bench::PartStages::kStageCount; ++stage) {
        std::printf("  %-20s", bench::PartStages::NameOf(stage));
        for (kernels::KernelPath path : paths) {
            kernels::UsePath(path);
            std::printf("%12.3f", MicrosecondsPerCall([&] { part.Run(stage); }) * 1000 / part.vertexCount());
        }
        std::printf("\n");
    }
}

}  // namespace
}  // namespace spool

int main() {
    using namespace spool;
    DeformableSystem::SetWorkerCount(0);
    double copy = 0;
    int vertices = 0;
    {
        bench::StripScene scene;
        vertices = scene.vertices;
        copy = PlainCopy(scene);
    }
#if SPOOL_WEB_SIMD
    const char* build = "wasm SIMD build";
#else
    const char* build = "scalar wasm build";
#endif
    std::printf("40-part scene, %d vertices, %s\n", vertices, build);
    std::printf("  plain copy (baseline)          %8.1f us\n", copy);
    const auto paths = kernels::AvailablePaths();
    double fastestFolding = 0;
    for (kernels::KernelPath path : paths) {
        kernels::UsePath(path);
        const SceneFigures f = MeasureScenes();
        if (fastestFolding == 0) fastestFolding = f.folding;
        std::printf("  %-12s UpdateAll at rest  %8.1f us  %5.2fx the copy\n", kernels::NameOf(path), f.atRest,
                    f.atRest / copy);
        std::printf("  %-12s folds move         %8.1f us  %5.2fx the copy  %5.2fx the fastest path\n",
                    kernels::NameOf(path), f.folding, f.folding / copy, f.folding / fastestFolding);
        std::printf("  %-12s mid-peel, folding  %8.1f us  %5.2fx the copy\n", kernels::NameOf(path),
                    f.midPeel, f.midPeel / copy);
    }
    PrintStages(paths);
    kernels::UsePath(paths.front());
    return 0;
}
