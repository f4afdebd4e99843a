// Cost of the scheduler against bare coroutine resumes measured in the same process: the ratio of the
// two is the figure to watch, not the absolute times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <vector>

#include "platform/routines/RoutineScheduler.h"

namespace spool {
namespace {

constexpr int kRoutines = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// ---- baseline: a bare coroutine with no scheduler ----

struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareLoop(int* counter) {
    while (true) {
        ++*counter;
        co_await std::suspend_always{};
    }
}

BareTask BareOnce(int* counter) {
    ++*counter;
    co_return;
}

void BM_BareResume1000(benchmark::State& state) {
    int counter = 0;
    std::vector<std::coroutine_handle<BareTask::promise_type>> tasks;
    for (int i = 0; i < kRoutines; ++i) tasks.push_back(BareLoop(&counter).handle);
    for (auto _ : state) {
        for (auto& t : tasks) t.resume();
    }
    benchmark::DoNotOptimize(counter);
    for (auto& t : tasks) t.destroy();
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_BareResume1000);

void BM_BareCreateRunDestroy(benchmark::State& state) {
    int counter = 0;
    for (auto _ : state) {
        auto handle = BareOnce(&counter).handle;
        handle.resume();
        handle.destroy();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareCreateRunDestroy);

// ---- the scheduler ----

Routine EveryFrame(int* counter) {
    while (true) {
        ++*counter;
        co_await NextFrame{};
    }
}

Routine Once(int* counter) {
    ++*counter;
    co_return;
}

Routine OneFrame(int* counter) {
    co_await NextFrame{};
    ++*counter;
}

// One whole frame (routine phase and end of frame) with 1,000 routines each awaiting the next frame.
void BM_Frame1000NextFrame(benchmark::State& state) {
    int counter = 0;
    RoutineScheduler scheduler;
    for (int i = 0; i < kRoutines; ++i) scheduler.Start(i + 1, EveryFrame(&counter));
    for (auto _ : state) {
        scheduler.ResumeFrame(kFrame);
        scheduler.ResumeEndOfFrame();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoutines);
    state.counters["perResume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame1000NextFrame);

// The same frame timed next to 1,000 bare resumes in each iteration; `ratio` is scheduler / bare.
void BM_Frame1000RatioToBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    int counter = 0;
    std::vector<std::coroutine_handle<BareTask::promise_type>> bare;
    for (int i = 0; i < kRoutines; ++i) bare.push_back(BareLoop(&counter).handle);
    RoutineScheduler scheduler;
    for (int i = 0; i < kRoutines; ++i) scheduler.Start(i + 1, EveryFrame(&counter));
    double bareSeconds = 0.0, schedulerSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& t : bare) t.resume();
        const auto t1 = Clock::now();
        scheduler.ResumeFrame(kFrame);
        scheduler.ResumeEndOfFrame();
        const auto t2 = Clock::now();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        schedulerSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(counter);
    for (auto& t : bare) t.destroy();
    state.counters["ratio"] = bareSeconds > 0.0 ? schedulerSeconds / bareSeconds : 0.0;
}
BENCHMARK(BM_Frame1000RatioToBare)->UseManualTime();

// Start of a routine that ends in its first step.
void BM_StartFinishAtOnce(benchmark::State& state) {
    int counter = 0;
    RoutineScheduler scheduler;
    for (auto _ : state) scheduler.Start(1, Once(&counter));
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartFinishAtOnce);

// 1,000 routines started, each waiting one frame and ending in it; with 1,000 others live meanwhile.
void BM_StartWaitFinish1000(benchmark::State& state) {
    int counter = 0;
    RoutineScheduler scheduler;
    for (int i = 0; i < kRoutines; ++i) scheduler.Start(i + 1, EveryFrame(&counter));
    for (auto _ : state) {
        for (int i = 0; i < kRoutines; ++i) scheduler.Start(i + 1, OneFrame(&counter));
        scheduler.ResumeEndOfFrame();
        scheduler.ResumeFrame(kFrame);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_StartWaitFinish1000);

}  // namespace
}  // namespace spool
