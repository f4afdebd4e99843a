#pragma once
// The level event records the analytics service takes, with the fields a caller may set.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace spool {

/// Kind of an analytics event.
enum class AnalyticsEventType { Level = 3 };

/// Priority of the country allow-list.
enum class PriorityLevel { P0 = 0, P1, P2, P3, P4, P5 };

/// The name of a priority level ("P5").
std::string PriorityLevelName(PriorityLevel level);

/// A level event: start, fail or restart, and the base of the step and completion records.
/// Unset optional fields are left out of the record.
struct LevelEventArgs {
    virtual ~LevelEventArgs() = default;
    AnalyticsEventType EventType = AnalyticsEventType::Level;
    int LevelNum = 0;
    std::optional<int> AttemptNum;
    std::optional<int> Score;
    std::optional<std::string> LevelCollection1;
    std::optional<std::string> LevelCollection2;
    std::optional<std::string> MissionType;
    std::optional<std::string> MissionName;
    std::optional<bool> IsTutorial;
    bool IncrementCounter = false;

    /// The fields that are set, by their names.
    virtual nlohmann::json ToJson() const;
};

/// The completion of a level.
struct LevelCompleteEventArgs : LevelEventArgs {
    std::optional<int> Reward;
    nlohmann::json ToJson() const override;
};

/// The completion of one inner level of a level.
struct LevelStepEventArgs : LevelEventArgs {
    std::optional<int> Reward;
    std::optional<bool> IsCalledExplicitly;
    nlohmann::json ToJson() const override;
};

}  // namespace spool
