#pragma once
// The shipped game booted headless at 1080 × 1920 on the counters that build one shipped level,
// settled, for benchmarks of whole frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/LevelsController.h"
#include "Scripts/RotatePivot.h"
#include "app/host/GameHost.h"
#include "app/solve/LevelCatalogue.h"
#include "app/solve/LevelSession.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace spool::bench {

inline HostOptions BenchOptions() {
    Log::SetCaptureEnabled(false);
    Log::SetConsoleMode(ConsoleMode::Quiet);
    HostOptions options;
    options.contentDir = DefaultContentDir();
    return options;
}

/// The shipped template called `name`, read once from the game's own lists.
inline const LevelPick* FindShipped(const std::string& name) {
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
        if (mode == kSweeping) {
            // Folded to flat and back, twelve frames each way: a fold lasts a fifth of a second.
            const int step = ++frame % 24;
            bend->SetAngle(baseAngle * (1.0f - float(step < 12 ? step : 24 - step) / 12.0f));
        }
        if (mode == kDrawnAtRest) game->render().RedrawNextFrame();
        if (mode == kGliding) {
            // The camera a little further along every frame, as when the board glides after
            // a move: everything on screen shifts, so nothing drawn before can be kept.
            Transform* eye = Camera::main()->transform();
            eye->SetPosition(eye->position() + Vector3(++frame % 2 ? 0.01f : -0.01f, 0, 0));
        }
        game->Step();
        if (HeadlessRenderer* gpu = game->gpu()) gpu->gl()->Finish();
    }
    static constexpr int kAtRest = 0, kDrawnAtRest = 1, kFolding = 2, kSweeping = 3, kGliding = 4;
};

}  // namespace spool::bench
