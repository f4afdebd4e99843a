/*
 * Holds the ad service's settings, handlers and start-up progress in one static state. Initialize
 * marks the start as under way and posts CompleteInitialization to the global AsyncPump; when that
 * runs, it records the frame and calls the handlers. The generation counter lives outside that
 * state so that Reset can replace the state and still recognise callbacks posted before it.
 */
#include "platform/services/AdMediation.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/services/AsyncPump.h"

namespace spool {
namespace {

struct AdMediationState {
    std::string sdkKey;
    std::string userId;
    bool verbose = false;
    bool initializing = false;
    std::optional<int> initializedFrame;
    int initializationFrames = 3;
    std::vector<std::pair<int, std::function<void()>>> handlers;
    int nextHandlerId = 1;
};

AdMediationState& State() {
    static AdMediationState state;
    return state;
}

// Bumped by Reset, so that an initialisation still on its way from before a reset is dropped.
int& Generation() {
    static int generation = 0;
    return generation;
}

}  // namespace

void AdMediation::SetSdkKey(const std::string& sdkKey) {
    State().sdkKey = sdkKey;
}

void AdMediation::SetUserId(const std::string& userId) {
    State().userId = userId;
}

void AdMediation::SetVerboseLogging(bool on) {
    State().verbose = on;
}

void AdMediation::Initialize(const std::vector<std::string>& adUnitIds) {
    AdMediationState& state = State();
    // The first flag covers the frames spent waiting, the second the time after completion;
    // together they allow one start until Reset.
    if (state.initializing || state.initializedFrame) {
        Log::Warning("Ad mediation: already initialised; the second initialisation is ignored");
        return;
    }
    state.initializing = true;
    if (state.sdkKey.empty()) Log::Warning("Ad mediation: SDK key not set; no ads can be served");
    if (state.verbose)
        Log::Info(Log::Format("Ad mediation: initialising (SDK key {0}, {1} ad units)",
                              state.sdkKey.empty() ? "not set" : "set", adUnitIds.size()));
    const int generation = Generation();
    // The delay is read now, so a later SetInitializationFrames doesn't move a start already
    // posted. Called in frame 10 with the default 3, it completes in frame 13.
    AsyncPump::Global().Post(state.initializationFrames,
                             [generation] { CompleteInitialization(generation); });
}

bool AdMediation::IsInitialized() {
    return State().initializedFrame.has_value();
}

// A handler added after completion is not called for it, so callers should check IsInitialized as
// well.
int AdMediation::AddInitializedHandler(std::function<void()> handler) {
    AdMediationState& state = State();
    state.handlers.emplace_back(state.nextHandlerId, std::move(handler));
    return state.nextHandlerId++;
}

void AdMediation::RemoveInitializedHandler(int id) {
    auto& handlers = State().handlers;
    handlers.erase(
        std::remove_if(handlers.begin(), handlers.end(), [id](const auto& h) { return h.first == id; }),
        handlers.end());
}

int AdMediation::initializationFrames() {
    return State().initializationFrames;
}

void AdMediation::SetInitializationFrames(int frames) {
    State().initializationFrames = std::max(1, frames);
}

std::optional<int> AdMediation::initializedFrame() {
    return State().initializedFrame;
}

const std::string& AdMediation::userId() {
    return State().userId;
}

bool AdMediation::verboseLogging() {
    return State().verbose;
}

void AdMediation::Reset() {
    State() = AdMediationState{};
    // A callback posted under generation 0 finds 1 here after a reset and returns without touching
    // the new state.
    ++Generation();
}

void AdMediation::CompleteInitialization(int generation) {
    if (generation != Generation()) return;
    AdMediationState& state = State();
    state.initializing = false;
    // Set before the handlers run, so they already see IsInitialized() as true.
    state.initializedFrame = Time::frameCount();
    if (state.verbose) Log::Info("Ad mediation: initialised");
    // A handler may add or remove handlers; those changes apply from the next event on.
    const auto handlers = state.handlers;
    for (const auto& [id, handler] : handlers)
        if (handler) handler();
}

}  // namespace spool
