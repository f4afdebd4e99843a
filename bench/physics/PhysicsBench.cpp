// The two physics loads of a frame that matter: the box sweeps of one camera re-frame (264
// casts of a 30 × 1 × 10 box against a level of 200 colliders) and one physics step of
// trigger contacts (40 triggers, 400 other colliders, half of them moving).
// Baselines in the same run: the same loops doing only the bounds tests (what the exact shape
// tests cost on top of the cheapest filter), and the re-frame done by testing every collider
// (BM_Baseline_ReframeEveryCollider: what the bounds tree saves), and the re-frame's exact
// sweeps alone by the general test (BM_Baseline_ReframeGeneralSweeps: what the planar test of
// boxes turned about z only saves). The argument is the number of
// colliders: 200 is the level alone; 1,000 adds 800 on the boards of other levels beside it,
// outside the re-frame's casts, which a query should not pay for; 4,000 (the re-frame alone)
// makes the bounds tree large enough to be walked rather than scanned leaf by leaf.
// BM_ReframeFirstHits is the same re-frame as the camera asks it, for the first accepted hit
// of each cast only, against BM_ReframeSweeps (the whole list of every cast) in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlanarBox.h"
#include "platform/physics/ShapeQueries.h"
#include "platform/physics/TriggerContacts.h"

using namespace spool;

namespace {

/// One sweep of the re-frame: start, step, limit, box half extents and cast direction.
struct Sweep {
    float start, step, limit;
    bool alongX;
    Vector3 halfExtents, direction;
};

const Sweep kSweeps[] = {
    {-20, 0.5f, 10, true, {0.5f, 15, 5}, {1, 0, 0}},
    {20, -0.5f, -10, true, {0.5f, 15, 5}, {-1, 0, 0}},
    {30, -0.5f, -10, false, {15, 0.5f, 5}, {0, -1, 0}},
    {-20, 0.5f, 10, false, {15, 0.5f, 5}, {0, 1, 0}},
};

/// Calls f(centre, halfExtents, direction) for each of the 264 casts.
template <class F>
int ForEachReframeCast(F&& f) {
    int casts = 0;
    for (const Sweep& s : kSweeps) {
        for (float p = s.start; s.step > 0 ? p <= s.limit : p >= s.limit; p += s.step) {
            const Vector3 centre = s.alongX ? Vector3(p, 0, 0) : Vector3(0, p, 0);
            f(centre, s.halfExtents, s.direction);
            ++casts;
        }
    }
    return casts;
}

/// A board of strip-like colliders around `middle`: hinge boxes and long parts, some turned, a
/// board behind.
void BuildBoard(int colliders, const Vector3& middle, std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-6, 6), y(-8, 12), turn(0, 360), length(0.5f, 3);
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition(middle);
    board->AddComponent<BoxCollider>()->size = {14, 22, 0.2f};
    for (int i = 1; i < colliders; ++i) {
        GameObject* go = GameObject::Create("Part");
        go->tag = i % 3 == 0 ? "PivotCollider" : "Untagged";
        go->transform()->SetPosition(middle + Vector3{x(rng), y(rng), -0.2f});
        go->transform()->SetEulerAngles({0, 0, i % 4 == 0 ? turn(rng) : 0});
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {length(rng), 1.2f, 0.1f};
    }
}

/// The level in play (200 colliders) and, beyond 200, boards of 200 beside it in a row, far
/// enough off that no re-frame cast reaches them.
void BuildLevel(int colliders, std::mt19937& rng) {
    BuildBoard(std::min(colliders, 200), Vector3(0), rng);
    for (int board = 1; colliders > 200 * board; ++board)
        BuildBoard(std::min(colliders - 200 * board, 200), Vector3(60.0f * float(board), 0, 0), rng);
}

void BM_ReframeSweeps(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(3);
    BuildLevel(int(state.range(0)), rng);
    size_t hits = 0;
    for (auto _ : state) {
        ForEachReframeCast([&](const Vector3& c, const Vector3& h, const Vector3& d) {
            hits += Physics::BoxCastAll(c, h, d, math::Identity(), 1.0f).size();
        });
    }
    state.counters["casts"] = 264;
    state.counters["hitsPerReframe"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_ReframeSweeps)->ArgName("colliders")->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

/// The re-frame's casts as the camera asks them: each cast wants only its first hit on a
/// collider `accept` takes, in the order of BoxCastAll. The second argument picks the accept:
/// 1 takes every collider, 3 the tagged third of them (as the camera's tags do).
void BM_ReframeFirstHits(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(3);
    BuildLevel(int(state.range(0)), rng);
    const std::function<bool(const Collider&)> every = [](const Collider&) { return true; };
    const std::function<bool(const Collider&)> tagged = [](const Collider& c) {
        return c.gameObject()->CompareTag("PivotCollider");
    };
    const std::function<bool(const Collider&)>& accept = state.range(1) == 1 ? every : tagged;
    size_t found = 0;
    for (auto _ : state) {
        ForEachReframeCast([&](const Vector3& c, const Vector3& h, const Vector3& d) {
            found += Physics::BoxCastFirst(c, h, d, math::Identity(), 1.0f, accept).has_value();
        });
    }
    state.counters["foundPerReframe"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_ReframeFirstHits)
    ->ArgNames({"colliders", "acceptOneIn"})
    ->Args({200, 1})
    ->Args({200, 3})
    ->Args({1000, 3})
    ->Unit(benchmark::kMicrosecond);

/// The box cast as it is defined: every queryable collider's bounds, then its exact sweep.
std::size_t CastAgainstEveryCollider(const Vector3& centre, const Vector3& half, const Vector3& direction) {
    const OrientedBox box = OrientedBox::FromPose(centre, half, math::Identity());
    Bounds swept = box.WorldBounds();
    Bounds end = swept;
    end.center += direction;
    swept.Encapsulate(end);
    std::vector<RaycastHit> hits;
    for (Collider* c : PhysicsWorld::colliders()) {
        physics::ShapeHit s;
        if (c->isQueryable() && physics::BoundsOverlap(swept, c->bounds()) && c->SweepBox(box, direction, 1.0f, s))
            hits.push_back({c, s.point, s.normal, s.distance});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits.size();
}

void BM_Baseline_ReframeEveryCollider(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(3);
    BuildLevel(int(state.range(0)), rng);
    size_t hits = 0;
    for (auto _ : state)
        ForEachReframeCast([&](const Vector3& c, const Vector3& h, const Vector3& d) {
            hits += CastAgainstEveryCollider(c, h, d);
        });
    state.counters["hitsPerReframe"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Baseline_ReframeEveryCollider)->ArgName("colliders")->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A re-frame follows a move: one part has turned since the last re-frame, so the first cast
// of each re-frame finds the colliders' world boxes out of date and gathers them again.
void BM_ReframeSweepsAfterAMove(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(3);
    BuildLevel(200, rng);
    Transform* turned = PhysicsWorld::colliders().back()->transform();
    size_t hits = 0;
    int frame = 0;
    for (auto _ : state) {
        turned->Rotate({0, 0, frame++ % 2 == 0 ? 1.0f : -1.0f});
        ForEachReframeCast([&](const Vector3& c, const Vector3& h, const Vector3& d) {
            hits += Physics::BoxCastAll(c, h, d, math::Identity(), 1.0f).size();
        });
    }
    state.counters["hitsPerReframe"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_ReframeSweepsAfterAMove)->Unit(benchmark::kMicrosecond);

/// Every (cast, collider) pair of one re-frame whose bounds meet, both boxes in general and in
/// planar form, so that the exact sweeps alone can be timed.
struct ReframePairs {
    struct Pair {
        OrientedBox cast, target;
        PlanarBox planarCast, planarTarget;
        Vector3 direction;
    };
    std::vector<Pair> pairs;
    ReframePairs() {
        std::mt19937 rng(3);
        BuildLevel(200, rng);
        ForEachReframeCast([&](const Vector3& c, const Vector3& h, const Vector3& d) {
            const OrientedBox cast = OrientedBox::FromPose(c, h, math::Identity());
            Bounds swept = cast.WorldBounds();
            Bounds end = swept;
            end.center += d;
            swept.Encapsulate(end);
            for (Collider* col : PhysicsWorld::colliders()) {
                const OrientedBox* target = col->worldBox();
                if (!target || !physics::BoundsOverlap(swept, col->bounds())) continue;
                Pair p{cast, *target, {}, {}, d};
                if (PlanarBox::From(cast, p.planarCast) && PlanarBox::From(*target, p.planarTarget))
                    pairs.push_back(p);
            }
        });
    }
};

/// Sweeps every pair of the re-frame with the boxes `shapes` picks from it (planar or general).
template <typename Shapes>
void SweepReframePairs(benchmark::State& state, Shapes shapes) {
    Runtime rt;
    const ReframePairs r;
    std::size_t hits = 0;
    for (auto _ : state)
        for (const ReframePairs::Pair& p : r.pairs) {
            physics::ShapeHit s;
            const auto [cast, target] = shapes(p);
            hits += physics::SweepBox(cast, p.direction, 1.0f, target, s);
            benchmark::DoNotOptimize(s);
        }
    state.counters["pairs"] = double(r.pairs.size());
    benchmark::DoNotOptimize(hits);
}

// The exact sweeps of the re-frame's pairs by the planar test, against the general test of
// the same pairs (BM_Baseline_ReframeGeneralSweeps) in the same run.
void BM_ReframePlanarSweeps(benchmark::State& state) {
    SweepReframePairs(state, [](const ReframePairs::Pair& p) { return std::tie(p.planarCast, p.planarTarget); });
}
BENCHMARK(BM_ReframePlanarSweeps)->Unit(benchmark::kMicrosecond);

void BM_Baseline_ReframeGeneralSweeps(benchmark::State& state) {
    SweepReframePairs(state, [](const ReframePairs::Pair& p) { return std::tie(p.cast, p.target); });
}
BENCHMARK(BM_Baseline_ReframeGeneralSweeps)->Unit(benchmark::kMicrosecond);

void BM_ReframeSweepsBoundsOnly(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(3);
    BuildLevel(200, rng);
    size_t hits = 0;
    for (auto _ : state) {
        ForEachReframeCast([&](const Vector3& c, const Vector3& h, const Vector3& d) {
            Bounds swept(c, h * 2.0f);
            Bounds end = swept;
            end.center += d;
            swept.Encapsulate(end);
            for (Collider* col : PhysicsWorld::colliders())
                if (col->isQueryable() && physics::BoundsOverlap(swept, col->bounds())) ++hits;
        });
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_ReframeSweepsBoundsOnly)->Unit(benchmark::kMicrosecond);

/// 40 trigger boxes (towers) and 400 other colliders over the same area, half of them moving
/// a little every step so the cached world boxes are rebuilt as in play.
struct TriggerScene {
    std::vector<Transform*> moving;
    explicit TriggerScene(std::mt19937& rng) {
        std::uniform_real_distribution<float> x(-6, 6), y(-8, 12);
        for (int i = 0; i < 40; ++i) {
            GameObject* go = GameObject::Create("Tower");
            go->transform()->SetPosition({x(rng), y(rng), 0});
            auto* box = go->AddComponent<BoxCollider>();
            box->size = {1.5f, 1.5f, 2};
            box->isTrigger = true;
        }
        for (int i = 0; i < 400; ++i) {
            GameObject* go = GameObject::Create("Hinge");
            go->transform()->SetPosition({x(rng), y(rng), 0});
            go->AddComponent<BoxCollider>()->size = {0.8f, 1.2f, 0.1f};
            if (i % 2 == 0) moving.push_back(go->transform());
        }
    }
    void Nudge(int frame) {
        const float dx = (frame % 2 == 0 ? 1.0f : -1.0f) * 0.01f;
        for (Transform* t : moving) t->Translate({dx, 0, 0}, Space::World);
    }
};

void BM_TriggerStep(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(5);
    TriggerScene scene(rng);
    int frame = 0;
    for (auto _ : state) {
        scene.Nudge(frame++);
        TriggerContacts::Step();
    }
    state.counters["contacts"] = double(TriggerContacts::contactCount());
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

// The contact pass alone, with nothing moving (world boxes stay cached).
void BM_TriggerStepStill(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(5);
    TriggerScene scene(rng);
    for (auto _ : state) TriggerContacts::Step();
    state.counters["contacts"] = double(TriggerContacts::contactCount());
}
BENCHMARK(BM_TriggerStepStill)->Unit(benchmark::kMicrosecond);

void BM_TriggerStepBoundsOnly(benchmark::State& state) {
    Runtime rt;
    std::mt19937 rng(5);
    TriggerScene scene(rng);
    int frame = 0;
    size_t pairs = 0;
    for (auto _ : state) {
        scene.Nudge(frame++);
        std::vector<Bounds> bounds;
        std::vector<bool> trigger;
        for (Collider* c : PhysicsWorld::colliders()) {
            bounds.push_back(c->bounds());
            trigger.push_back(c->isTrigger);
        }
        for (size_t i = 0; i < bounds.size(); ++i)
            if (trigger[i])
                for (size_t j = 0; j < bounds.size(); ++j)
                    if (j != i && physics::BoundsOverlap(bounds[i], bounds[j])) ++pairs;
    }
    benchmark::DoNotOptimize(pairs);
}
BENCHMARK(BM_TriggerStepBoundsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
