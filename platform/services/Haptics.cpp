/*
 * Appends each requested pulse, stamped with the current frame, to one static list that readers
 * get directly or as JSON.
 */
#include "platform/services/Haptics.h"

#include "platform/core/Time.h"

namespace spool {
namespace {

std::vector<HapticPulse>& Pulses() {
    static std::vector<HapticPulse> pulses;
    return pulses;
}

}  // namespace

void Haptics::MediumPulse() {
    Pulse(HapticStrength::Medium);
}

void Haptics::HeavyPulse() {
    Pulse(HapticStrength::Heavy);
}

void Haptics::Pulse(HapticStrength strength) {
    Pulses().push_back({Time::frameCount(), strength});
}

// This is the live list, not a snapshot: later pulses may move its elements, and Clear empties it.
const std::vector<HapticPulse>& Haptics::pulses() {
    return Pulses();
}

nlohmann::json Haptics::PulsesJson() {
    nlohmann::json all = nlohmann::json::array();
    for (const HapticPulse& pulse : Pulses())
        all.push_back({{"frame", pulse.frame},
                       {"strength", pulse.strength == HapticStrength::Heavy ? "Heavy" : "Medium"}});
    return all;
}

void Haptics::Clear() {
    Pulses().clear();
}

}  // namespace spool
