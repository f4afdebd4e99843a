/*
 * Gathers the state of a running game into one JSON object with a key for each section. A table
 * pairs the engine's section names with builder functions. DumpState runs the whole table and then
 * adds the game's sections; DumpSections builds just the requested ones, trying this table first
 * and the game's after it. Nothing is cached, so a dump shows the moment of the call.
 */
#include "app/host/StateDump.h"

#include "Scripts/LevelCreator.h"
#include "app/edit/EditorLevel.h"
#include "app/host/GameHost.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Attribution.h"
#include "platform/services/Haptics.h"
#include "platform/services/OrvixAnalytics.h"
#include "platform/services/StoreReview.h"
#include "platform/storage/KeyValueStore.h"

namespace spool {
namespace {


nlohmann::json StoreSection(const KeyValueStore& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : store.All()) out[key] = value;
    return out;
}

// Boot turns capturing on and Shutdown clears the entries, so the log starts afresh after a
// relaunch.
nlohmann::json LogSection() {
    nlohmann::json out = nlohmann::json::array();
    for (const LogEntry& e : Log::Captured()) out.push_back({{"level", LogLevelName(e.level)}, {"text", e.text}});
    return out;
}

/// In the construction scene: the level its strips describe, as a level source would say it.
nlohmann::json EditorSection(const GameHost& host) {
    // Before a successful boot there is no runtime, and outside the construction scene no
    // LevelCreator; both give an empty object.
    Runtime* rt = host.runtime();
    LevelCreator* creator = rt ? rt->FindObjectOfType<LevelCreator>() : nullptr;
    if (!creator) return nlohmann::json::object();
    // The name and the 10 are fixed here; an EditorSession's levelFile and moves are not passed
    // in.
    const LevelSource level = EditorLevel::Read(*creator, "Edited", 10);
    nlohmann::json strips = nlohmann::json::array();
    // left and right are given as counts; the source text below carries the level in full.
    for (const StripSpec& s : level.innerLevels[0].strips)
        strips.push_back({{"color", LineColorName(s.color)}, {"centre", s.centre}, {"left", s.left.size()},
                          {"right", s.right.size()}, {"x", s.position.x}, {"y", s.position.y}, {"angle", s.angle}});
    return {{"strips", strips}, {"uncompleted", EditorLevel::Uncompleted(*creator)}, {"source", LevelSources::Write(level)}};
}

/// The engine's sections by name, in the order the whole dump lists them.
struct EngineSection {
    const char* name;
    nlohmann::json (*build)(const GameHost&);
};

nlohmann::json FrameSection(const GameHost& host) {
    // A host without a runtime reports 0.
    Runtime* rt = host.runtime();
    return rt ? rt->time().frameCount : 0;
}
nlohmann::json TimeSection(const GameHost& host) {
    Runtime* rt = host.runtime();
    return rt ? rt->time().time : 0.0;
}
nlohmann::json ServicesSection(const GameHost&) {
    return {{"attributionStarted", Attribution::started()},
            {"adMediationInitialized", AdMediation::IsInitialized()},
            {"reviewRequests", StoreReview::reviewRequests()},
            {"reviewLaunches", StoreReview::reviewLaunches()}};
}

constexpr EngineSection kEngineSections[] = {
    {"frame", FrameSection},
    {"time", TimeSection},
    {"store", [](const GameHost& host) { return StoreSection(host.store()); }},
    {"analytics", [](const GameHost&) { return OrvixAnalytics::CallsJson(); }},
    {"log", [](const GameHost&) { return LogSection(); }},
    {"sounds", [](const GameHost& host) { return host.sounds().SoundsJson(); }},
    {"haptics", [](const GameHost&) { return Haptics::PulsesJson(); }},
    {"services", ServicesSection},
    {"editor", EditorSection},
};

}  // namespace

nlohmann::json DumpState(const GameHost& host) {
    nlohmann::json dump;
    for (const EngineSection& section : kEngineSections) dump[section.name] = section.build(host);
    DumpGameState(dump);
    return dump;
}

nlohmann::json DumpSections(const GameHost& host, std::span<const std::string_view> names) {
    // Starting from an object makes an empty list of names give {} and not null.
    nlohmann::json dump = nlohmann::json::object();
    for (std::string_view name : names) {
        bool found = false;
        for (const EngineSection& section : kEngineSections)
            if (name == section.name) {
                dump[section.name] = section.build(host);
                found = true;
            }
        // A name that neither table knows adds no key.
        if (!found) DumpGameSection(dump, name);
    }
    return dump;
}

}  // namespace spool
