// One frame of the loop with many components and routines. The baseline is the same frame with
// no routines, so the routine cost shows as the difference between the two.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

using namespace spool;

namespace {

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

Routine Loop(int* counter) {
    while (true) {
        ++*counter;
        co_await NextFrame{};
    }
}

void Frame(benchmark::State& state, bool withRoutines) {
    Runtime rt;
    rt.time().fixedDeltaTime = 1.0f / 60;
    const int count = static_cast<int>(state.range(0));
    int counter = 0;
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < count; ++i) {
        auto* t = GameObject::Create("T", root->transform())->AddComponent<Ticker>();
        if (withRoutines) t->StartCoroutine(Loop(&counter));
    }
    rt.Step(1.0f / 60);
    for (auto _ : state) rt.Step(1.0f / 60);
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(counter);
}

void BM_FrameComponentsOnly(benchmark::State& state) { Frame(state, false); }
void BM_FrameComponentsAndRoutines(benchmark::State& state) { Frame(state, true); }

}  // namespace

BENCHMARK(BM_FrameComponentsOnly)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameComponentsAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
