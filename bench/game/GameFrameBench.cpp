// Whole frames of the shipped game, 1080 × 1920, on two levels: Level03 (five strips over two
// inner levels) and Level40, the busiest shipped level (six strips and four towers on the board
// at once, the most deformed vertices and draws of any level; Challenge08's first inner level
// ties with it). BM_Baseline_GameFrame is the frame without a GPU: scripts, deformation,
// physics and the render submission on the null renderer. BM_GameFrame_Gpu is the same frame
// drawn by the GPU (Mesa's software rasteriser, two threads unless LP_NUM_THREADS says
// otherwise); compare it against the baseline from the same run: the difference is what
// drawing costs. The frames are:
//   mode 0, at rest: nothing moves but the idle hint, which wiggles a hinge every few seconds;
//           only its frames are drawn (drawnFrames), every other frame keeps the last image;
//   mode 1, drawn at rest: the same board, but its image counts as lost every frame (a window
//           exposed), so each frame is drawn from the caches that hold: the kept world image
//           under a fresh overlay;
//   mode 2, folding: one folded hinge re-bent every frame, as a fold does: the strip and, every
//           other frame, the pixels its moving shadow reaches are drawn again (redrawnShare);
//   mode 3, sweeping: the same hinge swept from folded to flat and back over and over, as
//           fast as the game folds it, its flap rising high above the board;
//   mode 4, gliding: the camera moved a little every frame, as the board glides after a move
//           or a level arrives: every frame is drawn whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "PlayedLevel.h"
#include "Scripts/LevelsController.h"
#include "app/host/GameHost.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"

using namespace spool;
using spool::bench::ShippedLevel;

namespace {

const bool kTwoRasterThreads = setenv("LP_NUM_THREADS", "2", 0) == 0;

/// CPU time of the whole process, every thread's, in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void BM_Baseline_GameFrame(benchmark::State& state, const char* name) {
    ShippedLevel level(state, name, false);
    if (!level.ok()) return;
    const int mode = int(state.range(0));
    for (auto _ : state) level.Frame(mode);
}
BENCHMARK_CAPTURE(BM_Baseline_GameFrame, Level03, "Level03")
    ->ArgName("mode")->Arg(ShippedLevel::kAtRest)->Arg(ShippedLevel::kFolding)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Baseline_GameFrame, Level40, "Level40")
    ->ArgName("mode")->Arg(ShippedLevel::kAtRest)->Arg(ShippedLevel::kFolding)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_Gpu(benchmark::State& state, const char* name) {
    ShippedLevel level(state, name, true);
    if (!level.ok()) return;
    const int mode = int(state.range(0));
    for (int i = 0; i < 10; ++i) level.Frame(mode);  // shaders compile, caches fill
    const long drawnBefore = level.game->render().framesRendered();
    const double cpuBefore = ProcessCpuMs();
    double redrawn = 0;
    for (auto _ : state) {
        level.Frame(mode);
        redrawn += double(level.game->gpu()->gl()->stats().worldPixelsDrawn);
    }
    // The share of the screen's world image drawn again per frame: the rest is kept from the
    // frame before.
    state.counters["redrawnShare"] = redrawn / double(state.iterations()) / (1080.0 * 1920.0);
    // The rasteriser's threads count too: on a busy machine this moves less than real time.
    state.counters["processCpuMs"] = (ProcessCpuMs() - cpuBefore) / double(state.iterations());
    // At rest the GPU draws nothing: the image of the last drawn frame stays.
    state.counters["drawnFrames"] = double(level.game->render().framesRendered() - drawnBefore);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["rasterThreads"] = kTwoRasterThreads && threads ? std::atof(threads) : 0.0;
    // SPOOL_BENCH_SHOTS=DIR keeps the last frame of each run, to see what was measured.
    if (const char* dir = std::getenv("SPOOL_BENCH_SHOTS")) {
        std::string error;
        const std::string file = std::string(dir) + "/" + name + "-mode" + std::to_string(mode) + ".png";
        if (!level.game->render().CaptureFrame(file, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK_CAPTURE(BM_GameFrame_Gpu, Level03, "Level03")
    ->ArgName("mode")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameFrame_Gpu, Level40, "Level40")
    ->ArgName("mode")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
