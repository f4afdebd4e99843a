// How a frame's cost grows with the size of the board: Level03 (three strips, five folds) with
// its strips copied to 4 and 16 times as many, the copies laid out beside the level. At rest a
// frame should cost about the same whatever the size; folding one hinge should cost what that
// one strip's change costs on top. CPU frames on the null renderer; compare the sizes' times
// within one run (the 1× rows are the baselines).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "PlayedLevel.h"
#include "Scripts/Line.h"
#include "mesh-deformation/DeformableSystem.h"
#include "platform/core/Transform.h"
#include "platform/core/WorldChanges.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/serialize/Instantiate.h"

using namespace spool;

namespace {

/// Copies every strip of the level in play `times - 1` times, each copy moved by a step of a
/// grid wide enough that no two copies touch.
void MultiplyStrips(int times) {
    std::vector<GameObject*> strips;
    for (const Ref<Line>& line : LevelsController::instance->lines)
        if (line) strips.push_back(line->gameObject());
    constexpr float kSpacing = 40;
    for (int k = 1; k < times; ++k) {
        const Vector3 offset(kSpacing * float(k % 4), kSpacing * float(k / 4), 0);
        for (GameObject* strip : strips) {
            GameObject* copy = Instantiate(*strip, strip->transform()->parent());
            copy->transform()->SetPosition(strip->transform()->position() + offset);
        }
    }
}

void BM_LevelScaleFrame(benchmark::State& state) {
    bench::ShippedLevel level(state, "Level03", false);
    if (!level.ok()) return;
    const int times = int(state.range(0));
    const bool folding = state.range(1) != 0;
    MultiplyStrips(times);
    for (int i = 0; i < 60; ++i) level.Frame(bench::ShippedLevel::kAtRest);  // the copies start and settle
    const std::uint64_t changesBefore = WorldChanges::count();
    const std::uint64_t visitsBefore = DeformableSystem::visits();
    for (auto _ : state) level.Frame(folding ? bench::ShippedLevel::kFolding : bench::ShippedLevel::kAtRest);
    state.counters["colliders"] = double(PhysicsWorld::colliders().size());
    state.counters["deformables"] = double(DeformableSystem::registeredCount());
    // Pose, activity and scene changes per frame: at rest, only what animates should move.
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["worldChangesPerFrame"] = double(WorldChanges::count() - changesBefore) / frames;
    // Deformables looked at in full per frame: what changed, not what exists.
    state.counters["deformablesVisitedPerFrame"] = double(DeformableSystem::visits() - visitsBefore) / frames;
}
BENCHMARK(BM_LevelScaleFrame)
    ->ArgNames({"times", "folding"})
    ->ArgsProduct({{1, 4, 16}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
