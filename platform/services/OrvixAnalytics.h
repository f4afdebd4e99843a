#pragma once
// The publisher's analytics service as the game reaches it: every call is recorded in order and
// appended as one JSON line to the local event log.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/LevelEventArgs.h"

namespace spool {

/// Extra key/value data handed along with an event (the game hands none).
using AnalyticsData = std::map<std::string, std::string>;

/// The analytics service. Each call becomes {"call": NAME, "args": {...}} in calls() and one
/// line {"frame", "call", "args"} appended to the event log file, when one is set.
class OrvixAnalytics {
public:
    /// Registers the countries (lower-case codes) whose players are counted.
    static void AddWhitelistCountries(const std::vector<std::string>& countries);
    /// Sets the priority of the country allow-list.
    static void SetWhitelistPriorityLevel(PriorityLevel priorityLevel);
    static void LevelStart(const LevelEventArgs& args, const AnalyticsData& additionalData = {});
    static void LevelStep(const LevelStepEventArgs& args, const AnalyticsData& additionalData = {});
    static void LevelComplete(const LevelCompleteEventArgs& args, const AnalyticsData& additionalData = {});
    static void LevelFail(const LevelEventArgs& args, const AnalyticsData& additionalData = {});
    static void LevelRestart(const LevelEventArgs& args, const AnalyticsData& additionalData = {});

    /// Every call so far, oldest first.
    static const std::vector<nlohmann::json>& calls();
    /// The calls as one JSON array (the state dump's "analytics").
    static nlohmann::json CallsJson();
    /// The file later calls are appended to; empty for none (the default).
    static void SetEventLogPath(const std::filesystem::path& path);
    static const std::filesystem::path& eventLogPath();
    /// Forgets every recorded call (the event log file is kept).
    static void Clear();

private:
    static void Record(const std::string& call, nlohmann::json args, const AnalyticsData& additionalData);
    static void Append(const nlohmann::json& line);
};

}  // namespace spool
