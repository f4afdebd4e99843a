#pragma once
// The attribution service as the game reaches it: started once with its configuration.
#include <optional>

#include "platform/services/AttributionConfig.h"

namespace spool {

/// The attribution service. Started by the game after the ad-mediation service is ready.
class Attribution {
public:
    /// Starts the service with `config`; a second start is ignored with a warning.
    static void Start(const AttributionConfig& config);
    /// Whether the service has been started.
    static bool started();
    /// Time::frameCount() of the start, when started.
    static std::optional<int> startedFrame();
    /// The configuration it was started with, when started.
    static const std::optional<AttributionConfig>& config();
    /// Forgets the start (tests, relaunch).
    static void Reset();
};

}  // namespace spool
