/*
 * Keeps the analytics calls of a run in memory and mirrors them to a local log file when one is
 * set. The event methods differ only in the name and arguments they hand to Record, which stores
 * the call in one static state and gives Append a copy with the frame number. SetEventLogPath has
 * to come first, since calls made before it are not written later.
 */
#include "platform/services/OrvixAnalytics.h"

#include <fstream>

#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace spool {
namespace {

struct AnalyticsState {
    std::vector<nlohmann::json> calls;
    std::filesystem::path eventLog;
    bool warnedAboutLog = false;  // a failing event log is reported once, not on every event
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

}  // namespace

void OrvixAnalytics::AddWhitelistCountries(const std::vector<std::string>& countries) {
    Record("AddWhitelistCountries", {{"countries", countries}}, {});
}

void OrvixAnalytics::SetWhitelistPriorityLevel(PriorityLevel priorityLevel) {
    Record("SetWhitelistPriorityLevel", {{"priorityLevel", PriorityLevelName(priorityLevel)}}, {});
}

void OrvixAnalytics::LevelStart(const LevelEventArgs& args, const AnalyticsData& additionalData) {
    Record("LevelStart", args.ToJson(), additionalData);
}

void OrvixAnalytics::LevelStep(const LevelStepEventArgs& args, const AnalyticsData& additionalData) {
    Record("LevelStep", args.ToJson(), additionalData);
}

void OrvixAnalytics::LevelComplete(const LevelCompleteEventArgs& args, const AnalyticsData& additionalData) {
    Record("LevelComplete", args.ToJson(), additionalData);
}

void OrvixAnalytics::LevelFail(const LevelEventArgs& args, const AnalyticsData& additionalData) {
    Record("LevelFail", args.ToJson(), additionalData);
}

void OrvixAnalytics::LevelRestart(const LevelEventArgs& args, const AnalyticsData& additionalData) {
    Record("LevelRestart", args.ToJson(), additionalData);
}

// The vector itself stays put, but a later Record can reallocate it, so don't hold on to elements
// or iterators.
const std::vector<nlohmann::json>& OrvixAnalytics::calls() {
    return State().calls;
}

nlohmann::json OrvixAnalytics::CallsJson() {
    nlohmann::json all = nlohmann::json::array();
    for (const nlohmann::json& call : State().calls) all.push_back(call);
    return all;
}

void OrvixAnalytics::SetEventLogPath(const std::filesystem::path& path) {
    State().eventLog = path;
    State().warnedAboutLog = false;
}

const std::filesystem::path& OrvixAnalytics::eventLogPath() {
    return State().eventLog;
}

void OrvixAnalytics::Clear() {
    State().calls.clear();
}

void OrvixAnalytics::Record(const std::string& call, nlohmann::json args,
                            const AnalyticsData& additionalData) {
    // args must be an object here, because a string key on a JSON array would throw; with no extra
    // data the key is left out altogether.
    if (!additionalData.empty()) args["additionalData"] = additionalData;
    nlohmann::json entry = {{"call", call}, {"args", std::move(args)}};
    // The line copies its values out of entry, so it has to be built before entry is moved into
    // the list.
    nlohmann::json line = {{"frame", Time::frameCount()}, {"call", entry["call"]}, {"args", entry["args"]}};
    State().calls.push_back(std::move(entry));
    Append(line);
}

void OrvixAnalytics::Append(const nlohmann::json& line) {
    AnalyticsState& state = State();
    if (state.eventLog.empty()) return;
    std::ofstream out(state.eventLog, std::ios::app);
    // Invalid UTF-8 is replaced, where the default handler would throw; no indent keeps an event
    // on one line.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
    // A failed open, write or flush leaves the stream in a failed state, so one test after the
    // flush covers all three.
    if (out) return;
    if (!state.warnedAboutLog)
        Log::Warning(
            Log::Format("Analytics: cannot append to the event log {0}; events are kept in memory only",
                        state.eventLog.string()));
    state.warnedAboutLog = true;
}

}  // namespace spool
