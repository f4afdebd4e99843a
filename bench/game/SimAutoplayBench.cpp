// The scenario runner against the game it drives: the shipped autoplay scenario (every level,
// both challenges) run by `spool sim`'s runner, and the very same frames, touches and presses
// replayed straight into the game without the runner. Both run in each iteration, so the
// counters give the runner's frames per second, the game's own, and their ratio from one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/sim/ForwardingSimHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "app/sim/SimRunner.h"
#include "app/sim/SimScript.h"
#include "platform/log/Log.h"

using namespace spool;
using namespace spool::sim;

namespace {

using Clock = std::chrono::steady_clock;

/// One thing the runner did to the game: a frame with its touch, or a press between frames.
struct Event {
    std::optional<TouchEvent> touch;
    std::string press;  // set for a press
};

/// Passes everything on and remembers the frames and presses.
class RecordingHost final : public ForwardingSimHost {
public:
    explicit RecordingHost(SimHost& inner) : ForwardingSimHost(inner) {}
    void Step(const std::optional<TouchEvent>& touch) override {
        events.push_back({touch, {}});
        ForwardingSimHost::Step(touch);
    }
    std::string Press(const std::string& name) override {
        events.push_back({std::nullopt, name});
        return ForwardingSimHost::Press(name);
    }
    std::vector<Event> events;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::unique_ptr<GameHost> Boot(benchmark::State& state) {
    HostOptions options;
    options.contentDir = DefaultContentDir();
    options.developer = true;  // as `spool sim` runs scenarios: the script skips with the debug controls
    auto game = std::make_unique<GameHost>(options);
    if (std::string e = game->Boot(); !e.empty()) {
        state.SkipWithError(e.c_str());
        return nullptr;
    }
    return game;
}

void BM_SimAutoplayAgainstGameStepping(benchmark::State& state) {
    Log::SetCaptureEnabled(true);
    Log::SetConsoleMode(ConsoleMode::Quiet);
    const Script script = ParseScript(ReadFile(std::string(SPOOL_SOURCE_DIR) + "/tests/scenarios/autoplay_every_level.sim"));
    if (!script.error.empty()) return state.SkipWithError(script.error.c_str());
    double runnerSeconds = 0, gameSeconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto runnerGame = Boot(state);
        if (!runnerGame) return;
        HeadlessSimHost headless(*runnerGame);
        RecordingHost recording(headless);
        SimRunner runner(recording, 200000);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const RunResult result = runner.Run(script);
        runnerSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (result.exitCode != kDone) return state.SkipWithError(result.message.c_str());

        state.PauseTiming();
        auto replayGame = Boot(state);
        if (!replayGame) return;
        HeadlessSimHost replay(*replayGame);
        state.ResumeTiming();
        const auto t1 = Clock::now();
        for (const Event& e : recording.events) {
            if (e.press.empty())
                replay.Step(e.touch);
            else
                replay.Press(e.press);
        }
        gameSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
        frames += runner.frames();
        state.PauseTiming();  // the two games are torn down outside the timing
        runnerGame.reset();
        replayGame.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["runnerFramesPerSecond"] = double(frames) / runnerSeconds;
    state.counters["gameFramesPerSecond"] = double(frames) / gameSeconds;
    state.counters["runnerToGame"] = gameSeconds / runnerSeconds;
}
BENCHMARK(BM_SimAutoplayAgainstGameStepping)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
