#pragma once
// Joins trigger contacts to the frame loop.
#include "platform/core/EngineSystem.h"

namespace spool {

/// After every physics step's FixedUpdates, recomputes the trigger contacts and delivers
/// OnTriggerEnter/OnTriggerExit (see TriggerContacts). Install it with Physics::Install.
class PhysicsSystem final : public EngineSystem {
public:
    void OnPhysicsStep(Runtime& runtime, float fixedDeltaTime) override;
};

}  // namespace spool
