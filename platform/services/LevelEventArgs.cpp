/*
 * Builds the JSON records for level events. The base ToJson writes the shared fields, and the step
 * and completion records call it first and then add their own. Required fields are written in
 * every case, optional ones only when set.
 */
#include "platform/services/LevelEventArgs.h"

namespace spool {
namespace {

template <class T>
void SetIfPresent(nlohmann::json& json, const char* key, const std::optional<T>& value) {
    // Tests whether a value is present, not what it is: a Score of 0 or an IsTutorial of false is
    // still written.
    if (value) json[key] = *value;
}

std::string EventTypeName(AnalyticsEventType type) {
    switch (type) {
        case AnalyticsEventType::Level:
            return "Level";
    }
    // A value without a name here is written as its number, so 7 would give "7".
    return std::to_string(static_cast<int>(type));
}

}  // namespace

std::string PriorityLevelName(PriorityLevel level) {
    std::string name = "P";  // appended, not "P" + ...: GCC 12 warns falsely on that form
    name += std::to_string(static_cast<int>(level));
    return name;
}

nlohmann::json LevelEventArgs::ToJson() const {
    nlohmann::json json = nlohmann::json::object();
    json["EventType"] = EventTypeName(EventType);
    json["LevelNum"] = LevelNum;
    SetIfPresent(json, "AttemptNum", AttemptNum);
    SetIfPresent(json, "Score", Score);
    SetIfPresent(json, "LevelCollection1", LevelCollection1);
    SetIfPresent(json, "LevelCollection2", LevelCollection2);
    SetIfPresent(json, "MissionType", MissionType);
    SetIfPresent(json, "MissionName", MissionName);
    SetIfPresent(json, "IsTutorial", IsTutorial);
    json["IncrementCounter"] = IncrementCounter;
    return json;
}

nlohmann::json LevelCompleteEventArgs::ToJson() const {
    nlohmann::json json = LevelEventArgs::ToJson();
    SetIfPresent(json, "Reward", Reward);
    return json;
}

nlohmann::json LevelStepEventArgs::ToJson() const {
    nlohmann::json json = LevelEventArgs::ToJson();
    SetIfPresent(json, "Reward", Reward);
    SetIfPresent(json, "IsCalledExplicitly", IsCalledExplicitly);
    return json;
}

}  // namespace spool
