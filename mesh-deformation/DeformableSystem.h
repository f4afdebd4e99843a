#pragma once
// Runs the per-frame update of every live deformable, in the frame's deformation phase.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace spool {

class Deformable;
class Deformer;
class DeformWorkers;

/// The registry of enabled deformables and their once-per-frame update. Deformables join in
/// OnEnable and leave in OnDisable/OnDestroy. The system adds itself to the current Runtime
/// when a deformable joins, so the frame loop's deformation phase (after the routines, before
/// rendering) runs UpdateAll once per frame. Main thread only.
///
/// A frame visits only the deformables that may need it. While no scene-wide count moved
/// (poses, scene structure, activity, switches, meshes) it visits those left waiting (culled
/// with a change pending, or without a target), those that noted a change themselves, and the
/// readers of the deformers whose parameters changed. When only poses or meshes moved, every
/// deformable compares the versions it remembered (cheap: no deformer is read). When the
/// structure, activity or a switch moved, the change cannot be placed and every deformable is
/// looked at in full.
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
    /// Full looks at a deformable (PrepareUpdate calls) by UpdateAll so far, in every runtime.
    static std::uint64_t visits() { return visits_; }
    /// Puts a deformable that noted a change on the list the next frame visits.
    static void NoteChange(Deformable* deformable);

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
    /// The scene-wide counts a frame's look starts from.
    struct Counts {
        std::uint64_t world = 0, structure = 0, membership = 0, switches = 0, meshes = 0;
        static Counts Now();
        bool operator==(const Counts&) const = default;
    };
    static std::vector<Ref<Deformable>>& Registry();
    static DeformableSystem& Instance();
    static void Prepare(Deformable* d, std::vector<Deformable*>& prepared, int& vertices);
    static void VisitIfChanged(Deformable* d, std::vector<Deformable*>& prepared, int& vertices);
    /// What the frame was told about: deformables left waiting, deformables that noted a change,
    /// deformers whose parameters changed.
    struct Lists {
        std::vector<Ref<Deformable>> waited, noted;
        std::vector<Ref<Deformer>> changed;
    };
    static Lists& TakeLists();
    static void VisitListed(const Lists& lists, std::vector<Deformable*>& prepared, int& vertices);
    static void ApplyAll(std::vector<Deformable*>& prepared, int vertices);

    static constexpr std::size_t kListTrim = 4096;
    static std::uint64_t pass_;
    static std::uint64_t visits_;
    static Counts seen_;
    static std::vector<Ref<Deformable>> waiting_;
    static std::vector<Ref<Deformable>> noted_;
    static int workerCount_;
    static std::unique_ptr<DeformWorkers> workers_;
};

}  // namespace spool
