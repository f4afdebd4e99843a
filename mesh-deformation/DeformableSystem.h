#pragma once
// Runs the per-frame update of every live deformable, in the frame's deformation phase.
#include <cstdint>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace spool {

class Deformable;

/// The registry of enabled deformables and their once-per-frame update. Deformables join in
/// OnEnable and leave in OnDisable/OnDestroy. The system adds itself to the current Runtime
/// when a deformable joins, so the frame loop's deformation phase (after the routines, before
/// rendering) runs UpdateAll once per frame. Main thread only.
class DeformableSystem : public EngineSystem {
public:
    static void Register(Deformable* deformable);
    static void Unregister(Deformable* deformable);
    /// Updates every registered deformable whose update mode is Auto, in registration order.
    static void UpdateAll();
    /// Number of registered deformables.
    static int registeredCount();

    void OnDeform(Runtime&) override { UpdateAll(); }

private:
    static std::vector<Ref<Deformable>>& Registry();
    static DeformableSystem& Instance();
    static std::uint64_t pass_;
};

}  // namespace spool
