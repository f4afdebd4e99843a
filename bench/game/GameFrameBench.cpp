// Whole frames of the shipped game at its busiest level (the third: three strips, five folds),
// 1080 × 1920: scripts, deformation, physics and the render submission on the null renderer,
// and the same frames drawn by the GPU (Mesa's software rasteriser, two threads unless
// LP_NUM_THREADS says otherwise). Compare the GPU frames against BM_Baseline_GameFrame, the
// frame without a GPU, from the same run: the difference is what drawing costs. "Still" frames
// show the board at rest; "folding" frames re-bend one hinge every frame, as a fold does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <memory>

#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "app/host/GameHost.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"

using namespace spool;

namespace {

const bool kTwoRasterThreads = setenv("LP_NUM_THREADS", "2", 0) == 0;

/// The shipped game booted at 1080 × 1920 and played to the third level, settled.
struct BusiestLevel {
    std::unique_ptr<GameHost> game;
    BendDeformer* bend = nullptr;  // a folded hinge's bend, wiggled for the folding frames
    float baseAngle = 0;
    int frame = 0;

    BusiestLevel(benchmark::State& state, bool gpu, std::optional<std::filesystem::path> store = std::nullopt) {
        Log::SetCaptureEnabled(false);
        Log::SetConsoleMode(ConsoleMode::Quiet);
        HostOptions options;
        options.contentDir = DefaultContentDir();
        options.gpu = gpu;
        options.storePath = store;
        game = std::make_unique<GameHost>(options);
        if (std::string e = game->Boot(); !e.empty()) {
            state.SkipWithError(e.c_str());
            return;
        }
        if (gpu && !game->gpu()) {
            state.SkipWithError("no GPU or software rasteriser here");
            return;
        }
        for (int level = 1; level < 3; ++level) {
            Settle();
            LevelsController::instance->WinButton();
        }
        Settle();
        for (const Ref<RotatePivot>& hinge : LevelsController::instance->levelPivots)
            if (hinge && hinge->Folded && hinge->myBend()) bend = hinge->myBend();
        if (!bend) {
            state.SkipWithError("the third level has no folded hinge");
            return;
        }
        baseAngle = bend->Angle();
    }
    void Settle() {
        for (int i = 0; i < 240 || !LevelsController::instance->IsGameStarted; ++i) game->Step();
    }
    bool ok() const { return bend != nullptr; }
    /// One game frame; on the GPU it ends with finished pixels.
    void Frame(bool folding) {
        if (folding) bend->SetAngle(baseAngle - float(++frame % 30));
        game->Step();
        if (HeadlessRenderer* gpu = game->gpu()) gpu->gl()->Finish();
    }
};

void BM_Baseline_GameFrame(benchmark::State& state) {
    BusiestLevel level(state, false);
    if (!level.ok()) return;
    const bool folding = state.range(0) != 0;
    for (auto _ : state) level.Frame(folding);
}
BENCHMARK(BM_Baseline_GameFrame)->ArgName("folding")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GameFrame_Gpu(benchmark::State& state) {
    BusiestLevel level(state, true);
    if (!level.ok()) return;
    const bool folding = state.range(0) != 0;
    for (int i = 0; i < 10; ++i) level.Frame(folding);  // shaders compile, caches fill
    const long drawnBefore = level.game->render().framesRendered();
    for (auto _ : state) level.Frame(folding);
    // At rest the GPU draws nothing: the image of the last drawn frame stays.
    state.counters["drawnFrames"] = double(level.game->render().framesRendered() - drawnBefore);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["rasterThreads"] = kTwoRasterThreads && threads ? std::atof(threads) : 0.0;
}
BENCHMARK(BM_GameFrame_Gpu)->ArgName("folding")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
