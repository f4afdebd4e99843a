#pragma once
// Starts the ad-mediation service when the scene is created.
#include "platform/core/Component.h"

namespace spool {

/// Kept across scene loads. At creation: SDK key, the device's id as user id, verbose logging,
/// then initialisation without ad units.
class AdMediationBootstrap : public Component {
public:
    void Awake() override;
};

}  // namespace spool
