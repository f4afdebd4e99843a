// The cost of a durable SetInt against the same work on the store in memory, with a save of
// 5,000 keys. Compare the two in one run: SqliteSetInt / MemorySetInt.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace spool {
namespace {

constexpr int kKeys = 5000;

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("LevelAttempt" + std::to_string(i / 10) + "." + std::to_string(i % 10));
    return keys;
}

void Fill(KeyValueStore& store, const std::vector<std::string>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i));
}

// Each iteration changes one key to a new value, so that every call really writes.
void SetEveryKeyInTurn(benchmark::State& state, KeyValueStore& store, const std::vector<std::string>& keys) {
    int round = 0;
    size_t next = 0;
    for (auto _ : state) {
        store.SetInt(keys[next], ++round);
        next = (next + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void MemorySetInt(benchmark::State& state) {
    const std::vector<std::string> keys = Keys();
    MemoryKeyValueStore store;
    Fill(store, keys);
    SetEveryKeyInTurn(state, store, keys);
}
BENCHMARK(MemorySetInt);

/// Runs `measure` on a save file in a folder of its own, filled with Keys(), then removes it.
template <typename Measure>
void OnFilledSaveFile(benchmark::State& state, const std::string& folderName, Measure measure) {
    Log::SetConsoleMode(ConsoleMode::Quiet);
    const auto folder = std::filesystem::temp_directory_path() / (folderName + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        const std::vector<std::string> keys = Keys();
        std::string error;
        auto store = SqliteKeyValueStore::TryOpen(folder / "save.db", error);
        if (!store) {
            state.SkipWithError(error.c_str());
            return;
        }
        Fill(*store, keys);
        measure(*store, keys);
    }
    std::filesystem::remove_all(folder);
}

void SqliteSetInt(benchmark::State& state) {
    OnFilledSaveFile(state, "spool-bench-store-", [&](KeyValueStore& store, const std::vector<std::string>& keys) {
        SetEveryKeyInTurn(state, store, keys);
    });
}
BENCHMARK(SqliteSetInt)->Unit(benchmark::kMicrosecond);

// The save at the end of the frame that builds a level: five keys changed, one commit. Its
// time is nearly all the file system's sync of the write-ahead log, so it varies with the disk
// and with what else writes to it; compare with SqliteSetInt from the same run.
void SqliteFrameCommit(benchmark::State& state) {
    OnFilledSaveFile(state, "spool-bench-commit-", [&](KeyValueStore& store, const std::vector<std::string>& keys) {
        int value = 0;
        for (auto _ : state) {
            ++value;
            for (int k = 0; k < 5; ++k) store.SetInt(keys[std::size_t(k)], value);
            store.Save();
        }
    });
}
BENCHMARK(SqliteFrameCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spool
