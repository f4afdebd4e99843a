// Cost of Instantiate on a 500-object template with three components per object, next to
// building the same tree by hand in the same process: the ratio is the figure to watch.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/Instantiate.h"

namespace spool {
namespace {

// Each strip is a chain, not a flat list: its 49 parts hang one below the other, so the deepest
// object sits 51 levels down, counting the root.
constexpr int kStrips = 10;
constexpr int kPartsPerStrip = 49;  // with the strips and the root: 500 objects

// Holds plain values plus one reference to another object's Transform, so a tree of these has
// links between objects as well as data within them.
class BenchPart : public Component {
public:
    float length = 1;
    int index = 0;
    Vector3 offset{0};
    Ref<Transform> next;
    void describe(Fields& f) override {
        f("length", length);
        f("index", index);
        f("offset", offset);
        f("next", next);
    }
};

// Covers the harder reference cases: one to a component on the same object, and a list of
// references to the same type on other objects.
class BenchHinge : public Component {
public:
    bool folded = false;
    float angle = 0;
    Ref<BenchPart> part;
    // Holds at most one entry in the tree built here, because each object is the previous one for
    // a single successor.
    std::vector<Ref<BenchHinge>> children;
    void describe(Fields& f) override {
        f("folded", folded);
        f("angle", angle);
        f("part", part);
        f("children", children);
    }
};

class BenchLook : public Component {
public:
    std::string label;
    Color tint = Color::White();
    void describe(Fields& f) override {
        f("label", label);
        f("tint", tint);
    }
};

/// Adds the three components to `o` and links them to the previous object's.
void Furnish(GameObject& o, int index, GameObject* previous) {
    auto* part = o.AddComponent<BenchPart>();
    part->index = index;
    // Cycles through 0.5 to 6.5; index 9 gives 2.5.
    part->length = 0.5f + index % 7;
    part->offset = {float(index), 0, 1};
    auto* hinge = o.AddComponent<BenchHinge>();
    hinge->part = part;
    hinge->angle = float(index % 180);
    auto* look = o.AddComponent<BenchLook>();
    look->label = "part";
    look->tint = Color(0.2f, 0.4f, 0.6f, 1);
    // The root and the strips pass null, so links run only within a strip's chain, from each
    // object to its direct child.
    if (previous) {
        previous->GetComponent<BenchPart>()->next = o.transform();
        previous->GetComponent<BenchHinge>()->children.push_back(hinge);
    }
}

std::unique_ptr<GameObject> BuildTree() {
    auto root = GameObject::CreateDetached("Level");
    Furnish(*root, 0, nullptr);
    int index = 1;
    for (int s = 0; s < kStrips; ++s) {
        auto strip = GameObject::CreateDetached("Strip");
        Furnish(*strip, index++, nullptr);
        GameObject* previous = strip.get();
        for (int p = 0; p < kPartsPerStrip; ++p) {
            auto part = GameObject::CreateDetached("Part");
            // The raw pointer is taken before the move below empties `part`; the object itself
            // lives on, owned by the tree, and becomes the parent of the next part.
            GameObject* raw = part.get();
            Furnish(*part, index++, previous);
            previous->AddChild(std::move(part));
            previous = raw;
        }
        root->AddChild(std::move(strip));
    }
    return root;
}

void RegisterBenchTypes() {
    ComponentTypes::Register<BenchPart>("BenchPart");
    ComponentTypes::Register<BenchHinge>("BenchHinge");
    ComponentTypes::Register<BenchLook>("BenchLook");
}

// Comes to 1 + 10 * 50 = 501, the root included.
constexpr double kObjects = 1 + kStrips * (1 + kPartsPerStrip);

// Must run after the timed loop, when the iteration count is final. Rate and invert together turn
// the count into seconds per object: 1 ms per iteration shows as about 2 µs.
void PerObject(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * int64_t(kObjects));
    state.counters["perObject"] = benchmark::Counter(
        double(state.iterations()) * kObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Baseline: the same tree made by hand (no field copying, no remapping), joined to the scene.
void BM_BuildByHand500(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) {
        // The scene takes ownership of the tree; the returned pointer serves to remove it again,
        // inside the timed region.
        GameObject* copy = runtime.activeScene().AddRoot(BuildTree());
        DestroyImmediate(copy);
    }
    PerObject(state);
}
BENCHMARK(BM_BuildByHand500)->Unit(benchmark::kMicrosecond);

void BM_Instantiate500(benchmark::State& state) {
    RegisterBenchTypes();
    Runtime runtime;
    // Declared after the runtime, so it is destroyed before it.
    auto original = BuildTree();
    for (auto _ : state) {
        GameObject* copy = Instantiate(*original, Vector3(0), math::Identity());
        benchmark::DoNotOptimize(copy);
        // Removal is left out of the time here, unlike in the by-hand loop, yet must happen each
        // round so that copies don't pile up.
        state.PauseTiming();
        DestroyImmediate(copy);
        state.ResumeTiming();
    }
    PerObject(state);
}
BENCHMARK(BM_Instantiate500)->Unit(benchmark::kMicrosecond);

// Both timed in each iteration; `ratio` is Instantiate / by hand (both include their removal).
void BM_Instantiate500RatioToByHand(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    RegisterBenchTypes();
    Runtime runtime;
    auto original = BuildTree();
    double byHand = 0, copied = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        DestroyImmediate(runtime.activeScene().AddRoot(BuildTree()));
        // One reading ends the first span and starts the second, so no time falls between them.
        auto t1 = Clock::now();
        DestroyImmediate(Instantiate(*original, Vector3(0), math::Identity()));
        auto t2 = Clock::now();
        byHand += std::chrono::duration<double>(t1 - t0).count();
        copied += std::chrono::duration<double>(t2 - t1).count();
    }
    // Built from sums over all iterations: 2 s by hand and 3 s copied give 1.5. The time reported
    // for the benchmark itself covers both halves.
    state.counters["ratio"] = byHand > 0 ? copied / byHand : 0;
}
BENCHMARK(BM_Instantiate500RatioToByHand)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spool
