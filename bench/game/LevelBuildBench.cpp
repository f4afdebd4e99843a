// The frame that builds a level (the level copy instantiated, its strips wired and their
// deformation data made, the progress saved): the slowest frame while the level is built again
// (CreateNewLevel with the counters kept) and slides in. Compare with BM_Baseline_GameFrame
// from the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "PlayedLevel.h"

using namespace spool;

namespace {

void BM_LevelBuildFrame(benchmark::State& state) {
    // With the range set, progress is saved to a file, as on a device.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "spool-bench-level-build.db";
    std::filesystem::remove(file);
    bench::ShippedLevel level(state, "Level03", false, state.range(0) ? std::optional(file) : std::nullopt);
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
    level.game.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}
BENCHMARK(BM_LevelBuildFrame)->ArgName("savedToFile")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
