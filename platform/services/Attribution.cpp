/*
 * Records that attribution was started, with which settings and in which frame. The start frame
 * doubles as the "started" flag: Start fills it once, and further starts are turned away until
 * Reset empties the state.
 */
#include "platform/services/Attribution.h"

#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace spool {
namespace {

struct AttributionState {
    std::optional<AttributionConfig> config;
    std::optional<int> startedFrame;
};

AttributionState& State() {
    static AttributionState state;
    return state;
}

const char* EnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "Production" : "Sandbox";
}

}  // namespace

void Attribution::Start(const AttributionConfig& config) {
    AttributionState& state = State();
    if (state.startedFrame) {
        Log::Warning("Attribution: already started; the second start is ignored");
        return;
    }
    // The state keeps its own copy, so changing the caller's object after Start has no effect
    // here.
    state.config = config;
    // Set before the token check: a missing token brings a warning, but the service still counts
    // as started and a second Start with a token is ignored.
    state.startedFrame = Time::frameCount();
    // The token identifies the app to the service; the log only says whether there is one.
    if (config.appToken().empty())
        Log::Warning("Attribution: app token not set; reports cannot be attributed");
    Log::Info(
        Log::Format("Attribution: started in {0} (app token {1}, log level {2}, background sending {3})",
                    EnvironmentName(config.environment()), config.appToken().empty() ? "not set" : "set",
                    static_cast<int>(config.logLevel()), config.sendInBackground() ? "on" : "off"));
}

bool Attribution::started() {
    return State().startedFrame.has_value();
}

std::optional<int> Attribution::startedFrame() {
    return State().startedFrame;
}

const std::optional<AttributionConfig>& Attribution::config() {
    return State().config;
}

void Attribution::Reset() {
    State() = AttributionState{};
}

}  // namespace spool
