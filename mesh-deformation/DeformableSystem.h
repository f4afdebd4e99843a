#pragma once
// Runs the per-frame update of every live deformable, in the frame's deformation phase.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace spool {

class Deformable;
class DeformWorkers;

/// The registry of enabled deformables and their once-per-frame update. Deformables join in
/// OnEnable and leave in OnDisable/OnDestroy. The system adds itself to the current Runtime
/// when a deformable joins, so the frame loop's deformation phase (after the routines, before
/// rendering) runs UpdateAll once per frame. Main thread only.
class DeformableSystem : public EngineSystem {
public:
    /// Adds a deformable to the per-frame update (once; later calls do nothing).
    static void Register(Deformable* deformable);
    /// Takes a deformable out of the per-frame update.
    static void Unregister(Deformable* deformable);
    /// Updates every registered deformable whose update mode is Auto, in registration order.
    static void UpdateAll();
    /// Number of registered deformables.
    static int registeredCount();

    /// Worker threads for frames above parallelVertexThreshold (3 by default where the machine
    /// has more than one thread; 0 runs everything on the calling thread). The pool starts the
    /// first time a frame needs it.
    static void SetWorkerCount(int workers);
    static int workerCount() { return workerCount_; }
    /// Frames deforming at least this many vertices in total use the workers. Waking sleeping
    /// threads costs more than a small scene's whole update, so this is set from measurements.
    static int parallelVertexThreshold;

    /// The frame loop's deformation phase.
    void OnDeform(Runtime&) override { UpdateAll(); }

private:
    static std::vector<Ref<Deformable>>& Registry();
    static DeformableSystem& Instance();
    static void ApplyAll(std::vector<Deformable*>& prepared, int vertices);

    static std::uint64_t pass_;
    static int workerCount_;
    static std::unique_ptr<DeformWorkers> workers_;
};

}  // namespace spool
