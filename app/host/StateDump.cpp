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

nlohmann::json Vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json StoreSection(const KeyValueStore& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : store.All()) out[key] = value;
    return out;
}

nlohmann::json LogSection() {
    nlohmann::json out = nlohmann::json::array();
    for (const LogEntry& e : Log::Captured()) out.push_back({{"level", LogLevelName(e.level)}, {"text", e.text}});
    return out;
}

nlohmann::json CameraSection() {
    Camera* camera = Camera::main();
    if (!camera) return nlohmann::json::object();
    Transform* t = camera->transform();
    return {{"position", Vec(t->position())}, {"euler", Vec(t->eulerAngles())}, {"fov", camera->fieldOfView}};
}

}  // namespace

nlohmann::json DumpState(const GameHost& host) {
    nlohmann::json dump;
    Runtime* rt = host.runtime();
    dump["frame"] = rt ? rt->time().frameCount : 0;
    dump["time"] = rt ? rt->time().time : 0.0;
    dump["store"] = StoreSection(host.store());
    dump["analytics"] = OrvixAnalytics::CallsJson();
    dump["log"] = LogSection();
    dump["sounds"] = host.sounds().SoundsJson();
    dump["haptics"] = Haptics::PulsesJson();
    dump["services"] = {{"attributionStarted", Attribution::started()},
                        {"adMediationInitialized", AdMediation::IsInitialized()},
                        {"reviewRequests", StoreReview::reviewRequests()},
                        {"reviewLaunches", StoreReview::reviewLaunches()}};
    dump["camera"] = CameraSection();
    // In the construction scene: the level its strips describe, as a level source would say it.
    if (LevelCreator* creator = rt ? rt->FindObjectOfType<LevelCreator>() : nullptr) {
        const LevelSource level = EditorLevel::Read(*creator, "Edited", 10);
        nlohmann::json strips = nlohmann::json::array();
        for (const StripSpec& s : level.innerLevels[0].strips)
            strips.push_back({{"color", LineColorName(s.color)}, {"centre", s.centre}, {"left", s.left.size()},
                              {"right", s.right.size()}, {"x", s.position.x}, {"y", s.position.y}, {"angle", s.angle}});
        dump["editor"] = {{"strips", strips}, {"uncompleted", EditorLevel::Uncompleted(*creator)},
                          {"source", LevelSources::Write(level)}};
    }
    DumpGameState(dump);
    return dump;
}

}  // namespace spool
