#pragma once
// Haptic pulses: recorded in order; a device backend may feel them (or nudge the camera).
#include <vector>

#include <nlohmann/json.hpp>

namespace spool {

/// Strength of a haptic impact pulse.
enum class HapticStrength { Medium, Heavy };

/// One pulse asked for.
struct HapticPulse {
    int frame = 0;  ///< Time::frameCount() when it was asked for
    HapticStrength strength = HapticStrength::Medium;
};

/// The haptic feedback facility.
class Haptics {
public:
    /// A medium-strength impact pulse.
    static void MediumPulse();
    /// A heavy impact pulse.
    static void HeavyPulse();
    static void Pulse(HapticStrength strength);

    /// Every pulse so far, oldest first.
    static const std::vector<HapticPulse>& pulses();
    /// The pulses as the state dump lists them: [{"frame", "strength"}], strength "Medium" or "Heavy".
    static nlohmann::json PulsesJson();
    static void Clear();
};

}  // namespace spool
