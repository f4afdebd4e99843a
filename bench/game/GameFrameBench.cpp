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
//           exposed, a context restored), so each frame is drawn from caches that hold;
//   mode 2, folding: one folded hinge re-bent every frame, as a fold does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/LevelsController.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "app/host/GameHost.h"
#include "app/solve/LevelCatalogue.h"
#include "app/solve/LevelSession.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"

using namespace spool;

namespace {

const bool kTwoRasterThreads = setenv("LP_NUM_THREADS", "2", 0) == 0;

HostOptions BenchOptions() {
    Log::SetCaptureEnabled(false);
    Log::SetConsoleMode(ConsoleMode::Quiet);
    HostOptions options;
    options.contentDir = DefaultContentDir();
    return options;
}

/// CPU time of the whole process, every thread's, in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

/// The shipped template called `name`, read once from the game's own lists.
const LevelPick* FindShipped(const std::string& name) {
    static const LevelCatalogue catalogue = LevelCatalogue::Read(BenchOptions());
    return catalogue.Find(name);
}

/// The shipped game booted at 1080 × 1920 on the counters that build one level, settled.
struct ShippedLevel {
    std::unique_ptr<GameHost> game;
    BendDeformer* bend = nullptr;  // a folded hinge's bend, wiggled for the folding frames
    float baseAngle = 0;
    int frame = 0;

    ShippedLevel(benchmark::State& state, const std::string& name, bool gpu,
                 std::optional<std::filesystem::path> store = std::nullopt) {
        const LevelPick* pick = FindShipped(name);
        if (!pick) {
            state.SkipWithError(("no shipped level is called " + name).c_str());
            return;
        }
        HostOptions options = BenchOptions();
        options.gpu = gpu;
        options.storePath = store;
        game = std::make_unique<GameHost>(options);
        LevelSession::SeedStore(game->store(), *pick);
        if (std::string e = game->Boot(); !e.empty()) {
            state.SkipWithError(e.c_str());
            return;
        }
        if (gpu && !game->gpu()) {
            state.SkipWithError("no GPU or software rasteriser here");
            return;
        }
        Settle(pick->challenge);
        LevelsController* controller = LevelsController::instance.get();
        if (!controller || !controller->currentLevel || controller->currentLevel->name != name) {
            state.SkipWithError(("the game did not build " + name).c_str());
            return;
        }
        for (const Ref<RotatePivot>& hinge : controller->levelPivots)
            if (hinge && hinge->Folded && hinge->myBend()) bend = hinge->myBend();
        if (!bend) {
            state.SkipWithError((name + " has no folded hinge").c_str());
            return;
        }
        baseAngle = bend->Angle();
    }
    /// Until the level has slid in and the board lies still (a challenge is started first).
    /// The frames on the way are not drawn: the GPU would only make the setup slow.
    void Settle(bool challenge) {
        NullRenderBackend nothing;
        game->SetRenderBackend(&nothing);
        for (int i = 0; i < 600 && (i < 240 || !LevelsController::instance->IsGameStarted); ++i) {
            LevelsController* controller = LevelsController::instance.get();
            if (challenge && controller && controller->challengeScreen &&
                controller->challengeScreen->activeInHierarchy())
                controller->StartChallenge();
            game->Step();
        }
        game->SetRenderBackend(nullptr);
    }
    bool ok() const { return bend != nullptr; }
    /// One game frame; on the GPU it ends with finished pixels.
    void Frame(int mode) {
        if (mode == kFolding) bend->SetAngle(baseAngle - float(++frame % 30));
        if (mode == kDrawnAtRest) game->render().RedrawNextFrame();
        game->Step();
        if (HeadlessRenderer* gpu = game->gpu()) gpu->gl()->Finish();
    }
    static constexpr int kAtRest = 0, kDrawnAtRest = 1, kFolding = 2;
};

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
    for (auto _ : state) level.Frame(mode);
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
    ->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameFrame_Gpu, Level40, "Level40")
    ->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The frame that builds a level (the level copy instantiated, its strips wired and their
// deformation data made, the progress saved): the slowest frame while the level is built again
// (CreateNewLevel with the counters kept) and slides in. Compare with
// BM_Baseline_GameFrame from the same run.
void BM_LevelBuildFrame(benchmark::State& state) {
    // With the range set, progress is saved to a file, as on a device.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "spool-bench-level-build.db";
    std::filesystem::remove(file);
    ShippedLevel level(state, "Level03", false, state.range(0) ? std::optional(file) : std::nullopt);
    if (!level.ok()) return;
    using Clock = std::chrono::steady_clock;
    double slowest = 0, total = 0;
    for (auto _ : state) {
        // The build starts inside a frame (a control's call runs its first step at once): that
        // call and the rest of its frame count as one frame, like every frame after it until the
        // new level is played. The build is the slowest of them.
        LevelsController* lc = LevelsController::instance.get();
        double worst = 0;
        for (int i = 0; i < 600 && (i < 240 || !LevelsController::instance->IsGameStarted); ++i) {
            const auto t0 = Clock::now();
            if (i == 0) lc->StartCoroutine(lc->CreateNewLevel(0));
            level.game->Step();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        slowest = std::max(slowest, worst);
        total += worst;
    }
    state.counters["buildFrameMs"] = total / double(state.iterations());
    state.counters["slowestBuildFrameMs"] = slowest;
}
BENCHMARK(BM_LevelBuildFrame)->ArgName("savedToFile")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
