#pragma once
// The shipped game booted headless at 1080 × 1920 on the null renderer and played to a level,
// settled, for benchmarks of whole frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/LevelsController.h"
#include "Scripts/RotatePivot.h"
#include "app/host/GameHost.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/log/Log.h"

namespace spool::bench {

/// The game at `level` (1 = the first), settled; `bend` is a folded hinge's bend, which
/// Frame(true) turns a little every frame as a fold does.
struct PlayedLevel {
    std::unique_ptr<GameHost> game;
    BendDeformer* bend = nullptr;
    float baseAngle = 0;
    int frame = 0;

    PlayedLevel(benchmark::State& state, int level, std::optional<std::filesystem::path> store = std::nullopt) {
        Log::SetCaptureEnabled(false);
        Log::SetConsoleMode(ConsoleMode::Quiet);
        HostOptions options;
        options.contentDir = DefaultContentDir();
        options.gpu = false;
        options.storePath = store;
        game = std::make_unique<GameHost>(options);
        if (std::string e = game->Boot(); !e.empty()) {
            state.SkipWithError(e.c_str());
            return;
        }
        for (int played = 1; played < level; ++played) {
            Settle();
            LevelsController::instance->WinButton();
        }
        Settle();
        for (const Ref<RotatePivot>& hinge : LevelsController::instance->levelPivots)
            if (hinge && hinge->Folded && hinge->myBend()) bend = hinge->myBend();
        if (!bend) {
            state.SkipWithError("the level has no folded hinge");
            return;
        }
        baseAngle = bend->Angle();
    }
    /// Steps until the level is in play and at least four seconds have passed.
    void Settle() {
        for (int i = 0; i < 240 || !LevelsController::instance->IsGameStarted; ++i) game->Step();
    }
    bool ok() const { return bend != nullptr; }
    void Frame(bool folding) {
        if (folding) bend->SetAngle(baseAngle - float(++frame % 30));
        game->Step();
    }
};

}  // namespace spool::bench
