// Cost of checking and parsing a content file as its arrays grow: a file with ten times the
// elements must cost about ten times as much. The small file is the baseline in the same
// process; compare the ratio of the two, which stays near 10 while parsing is linear.
#include <benchmark/benchmark.h>

#include "platform/serialize/JsonParse.h"

namespace spool {
namespace {

std::string SceneWithComponents(int count) {
    std::string text = R"({"objects": [{"name": "Many", "components": [)";
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "," : "") + R"({"type": "BoxCollider", "id": )" + std::to_string(i) + "}";
    return text + "]}]}";
}

void ParseComponents(benchmark::State& state) {
    const std::string text = SceneWithComponents(int(state.range(0)));
    for (auto _ : state) {
        Json json;
        std::string error;
        benchmark::DoNotOptimize(JsonParse::Parse(text, "many.scene.json", json, error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseComponents)->Arg(2000)->Arg(20000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace spool
