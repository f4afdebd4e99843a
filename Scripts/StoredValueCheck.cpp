#include "Scripts/StoredValueCheck.h"

#include <algorithm>
#include <array>

#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace spool {
namespace {

struct Range {
    std::string_view key;
    bool prefix;      // the rule covers every key starting with `key` (one per level)
    int lowest;
    int highest;
    int firstLaunch;  // the value the first launch writes
    bool progression; // written together with the other progression keys at the first launch
};

constexpr int kMost = StoredValueCheck::kMostCount;
constexpr std::array<Range, 13> kRanges{{
    {"LevelCounter", false, 1, kMost, 1, true},
    {"LevelNum", false, 0, kMost, 0, true},
    {"FirstLevel", false, 0, 1, 1, true},
    {"ChallengeNum", false, 0, kMost, 0, true},
    {"ChallengeCounter", false, 1, kMost, 1, true},
    {"CompletedChallengeID", false, 1, kMost, 1, true},
    {"PictureID", false, 0, kMost, 0, false},
    {"FirstPicture", false, 0, 1, 1, false},
    {"SecondPicture", false, 0, 1, 1, false},
    {"Tutorial", false, 0, 1, 0, false},
    // A picture has a handful of stages; the picture itself clamps to its own count.
    {"Stage", false, 0, 1000, 0, false},
    {"LevelAttempt", true, 0, kMost, 0, false},
    {"ChallengeAttempt", true, 0, kMost, 0, false},
}};

const Range* RangeOf(std::string_view key) {
    for (const Range& range : kRanges)
        if (range.prefix ? key.starts_with(range.key) : key == range.key) return &range;
    return nullptr;
}

struct Repair {
    std::string key;
    std::string was;
    int value;
};

std::vector<Repair> FindRepairs(const KeyValueStore& store) {
    std::vector<Repair> repairs;
    for (const auto& [key, value] : store.All()) {
        const Range* range = RangeOf(key);
        if (!range || (value >= range->lowest && value <= range->highest)) continue;
        repairs.push_back({key, std::to_string(value), std::clamp(value, range->lowest, range->highest)});
    }
    // The first launch writes the progression in one commit: a save with some of it but not all
    // lost the rest (a value that could not be read). Only that key starts over.
    bool anyProgression = false;
    for (const Range& range : kRanges) anyProgression |= range.progression && store.HasKey(range.key);
    if (!anyProgression) return repairs;
    for (const Range& range : kRanges)
        if (range.progression && !store.HasKey(range.key))
            repairs.push_back({std::string(range.key), "missing", range.firstLaunch});
    return repairs;
}

}  // namespace

std::string StoredValueCheck::Run(KeyValueStore& store) {
    const std::vector<Repair> repairs = FindRepairs(store);
    if (repairs.empty()) return {};
    const std::string copy = store.KeepCopyAside("out-of-range");
    for (const Repair& repair : repairs) {
        const Range* range = RangeOf(repair.key);
        Log::Warning("Store: \"" + repair.key + "\" is " + repair.was + ", outside " + std::to_string(range->lowest) +
                     " to " + std::to_string(range->highest) + "; it is set to " + std::to_string(repair.value) +
                     (copy.empty() ? std::string() : " (the save as it was is kept in " + copy + ")"));
        store.SetInt(repair.key, repair.value);
    }
    return "Some saved progress was out of range and was repaired";
}

}  // namespace spool
