#pragma once
// A mesh on a scene object together with the ordered list of deformers that reshape it every
// frame, starting each time from the undeformed source mesh.
#include <memory>
#include <type_traits>
#include <vector>

#include "mesh-deformation/DeformChain.h"
#include "mesh-deformation/DeformTarget.h"
#include "mesh-deformation/DeformationData.h"
#include "mesh-deformation/DeformerElement.h"
#include "mesh-deformation/Watched.h"
#include "platform/core/Component.h"
#include "platform/serialize/EnumName.h"

namespace spool {

class Mesh;

/// When a deformable updates: `Auto` once per frame; the others leave it to the caller.
enum class UpdateMode { Auto = 0, Pause = 1, Stop = 2, Custom = 3 };
/// Whether an invisible deformable still updates.
enum class CullingMode { AlwaysUpdate = 0, DontUpdate = 1 };
/// Whether normals are recomputed after the deformers ran.
enum class NormalsRecalculation { Auto = 0, None = 1 };
/// Whether bounds are recomputed after the deformers ran (`Auto` and `OnceAtTheEnd` do).
enum class BoundsRecalculation { Auto = 0, Never = 1, OnceAtTheEnd = 2, Custom = 3 };

inline std::span<const EnumName<UpdateMode>> EnumNames(UpdateMode) {
    static constexpr EnumName<UpdateMode> names[] = {{UpdateMode::Auto, "Auto"}, {UpdateMode::Pause, "Pause"},
                                                     {UpdateMode::Stop, "Stop"}, {UpdateMode::Custom, "Custom"}};
    return names;
}
inline std::span<const EnumName<CullingMode>> EnumNames(CullingMode) {
    static constexpr EnumName<CullingMode> names[] = {{CullingMode::AlwaysUpdate, "AlwaysUpdate"},
                                                      {CullingMode::DontUpdate, "DontUpdate"}};
    return names;
}
inline std::span<const EnumName<NormalsRecalculation>> EnumNames(NormalsRecalculation) {
    static constexpr EnumName<NormalsRecalculation> names[] = {{NormalsRecalculation::Auto, "Auto"},
                                                               {NormalsRecalculation::None, "None"}};
    return names;
}
inline std::span<const EnumName<BoundsRecalculation>> EnumNames(BoundsRecalculation) {
    static constexpr EnumName<BoundsRecalculation> names[] = {
        {BoundsRecalculation::Auto, "Auto"}, {BoundsRecalculation::Never, "Never"},
        {BoundsRecalculation::OnceAtTheEnd, "OnceAtTheEnd"}, {BoundsRecalculation::Custom, "Custom"}};
    return names;
}

/// A deformed mesh. It draws into the MeshFilter (and MeshRenderer) on its own object, or into
/// a component there that is a DeformTarget; the list of deformer elements is touched only on
/// the main thread between updates.
///
/// Change tracking: after each update a deformable remembers the versions of what it read (its
/// deformers', its own transform's and its acting frames' world versions); DependenciesChanged
/// compares them, so the system visits only deformables whose inputs moved. Its options are
/// Watched fields and the list operations note their change; the element list itself is
/// written only through them (or SetDeformerElements).
class Deformable : public Component {
public:
    template <class T>
    using Option = Watched<T, Deformable>;

    /// The serialised fields, in declaration order. Listing them notes a change, since the
    /// serializer may write any of them.
    void describe(Fields& f) override;
    /// When switched off, the object shows its undeformed source mesh again.
    bool assignOriginalMeshOnDisable = true;
    Option<UpdateMode> updateMode{this, UpdateMode::Auto};
    Option<CullingMode> cullingMode{this, CullingMode::DontUpdate};
    Option<NormalsRecalculation> normalsRecalculation{this, NormalsRecalculation::Auto};
    Option<BoundsRecalculation> boundsRecalculation{this, BoundsRecalculation::Auto};
    /// The deformers in the order they act. Read freely; write through the list operations.
    std::vector<DeformerElement> deformerElements;
    /// Replaces the element list (a copy of another deformable's, say).
    void SetDeformerElements(std::vector<DeformerElement> elements);

    /// Counts a change this deformable cannot see from versions (an option, its list, its mesh).
    void NoteChange();
    /// Whether anything this deformable read in its last update may have changed since: a noted
    /// change, a deformer's version, its own or an acting frame's world version, its source or
    /// drawn mesh. Also true while it waits (culled with a change pending, or without a target).
    /// Reads only versions, and none at all once a component joined or left a runtime since the
    /// last update (the pointers it keeps are alive only that long).
    bool DependenciesChanged() const;
    /// Whether the last PrepareUpdate skipped for want of a target or visibility, so the next
    /// frames must try again.
    bool waiting() const { return waiting_; }
    /// How many times PrepareUpdate ran (each is a full look at its deformers).
    std::uint64_t checks() const { return checks_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Whether the element acts now: active, its deformer alive with `update` set, and the
    /// deformer's object active in the hierarchy with the component enabled.
    static bool Acts(const DeformerElement& element);
    /// Rebuilds the drawn mesh from the source and the acting elements (one update).
    void UpdateMesh(std::uint64_t pass);
    /// First half of an update, on the main thread: reads the acting deformers into the chain.
    /// Returns false when this deformable skips the update: no target, culled, or nothing it
    /// depends on changed since its last update (the acting deformers, their parameters and
    /// frames relative to this object, the source mesh, the options), so mesh, normals, bounds
    /// and the drawn mesh's version (what the GPU copy follows) all stay as they are.
    bool PrepareUpdate(std::uint64_t pass);
    /// Second half: the per-vertex work. Touches only this deformable's own data and drawn
    /// mesh, so different deformables may run it on different threads.
    void ApplyUpdate();
    /// Vertices an update works on (0 before the data is built).
    int vertexCount() const;

    // List operations; deformers are matched by identity, the list is walked from the front.
    /// Appends an element; a deformer already listed gets a second element.
    void AddDeformer(Deformer* deformer, bool active);
    /// Removes every element of the deformer, keeping the order of the rest.
    void RemoveDeformer(const Deformer* deformer);
    /// Empties the element list.
    void ClearAllDeformers() {
        deformerElements.clear();
        NoteChange();
    }
    /// Empties the list, then adds the one deformer.
    void SetOnlyDeformer(Deformer* deformer, bool active);
    /// Sets `active` on every element of the deformer.
    void ActivateDeformer(const Deformer* deformer) { SetActive(deformer, true); }
    /// Clears `active` on every element of the deformer.
    void DeactivateDeformer(const Deformer* deformer) { SetActive(deformer, false); }
    /// In order: the deformer equal to `exclude` is deactivated, every other one activated.
    template <class Range>
    void ActivateDeformer(const Range& deformers, const Deformer* exclude) {
        for (const auto& d : deformers) SetActive(Raw(d), Raw(d) != exclude);
    }
    /// In order: activates each deformer here and, when given, on `SecondaryPart` too.
    template <class Range>
    void ActivateDeformers(const Range& deformers, Deformable* SecondaryPart) {
        SetActiveHereAndOn(deformers, SecondaryPart, true);
    }
    /// In order: deactivates each deformer here and, when given, on `SecondaryPart` too.
    template <class Range>
    void DeactivateDeformer(const Range& deformers, Deformable* SecondaryPart) {
        SetActiveHereAndOn(deformers, SecondaryPart, false);
    }
    /// Deactivates every element whose deformer is exactly a curve-displace deformer (not a
    /// subtype) other than `exclude`; elements whose deformer is gone are skipped.
    void DeactivateDisplaces(const Deformer* exclude);

    /// Replaces the source mesh: the target gets the old source back, then shows `mesh`, and
    /// the deformation data is built anew from it. Updates run on the main thread, so none can
    /// be in progress here.
    void ChangeMesh(std::shared_ptr<Mesh> mesh);
    /// The deformed (drawn) mesh.
    std::shared_ptr<Mesh> GetMesh() const { return data_.drawn(); }
    /// The undeformed source mesh.
    std::shared_ptr<Mesh> GetOriginalMesh() const { return data_.source(); }
    /// The mesh the target currently shows.
    std::shared_ptr<Mesh> GetCurrentMesh() const;
    /// The target's renderer, or nullptr.
    Component* GetRenderer() const;
    /// Whether the target still exists.
    bool HasTarget() const { return target() != nullptr; }

private:
    template <class T>
    static const Deformer* Raw(T* d) {
        return d;
    }
    template <class T>
    static const Deformer* Raw(const Ref<T>& d) {
        return d.get();
    }
    template <class Range>
    void SetActiveHereAndOn(const Range& deformers, Deformable* secondary, bool active) {
        for (const auto& d : deformers) {
            SetActive(Raw(d), active);
            if (secondary) secondary->SetActive(Raw(d), active);
        }
    }
    void SetActive(const Deformer* deformer, bool active);
    void RememberInputs();
    bool RecalculatesNormals() const;
    bool RecalculatesBounds() const;
    DeformTarget* target() const;
    void FindTarget();
    void BuildData();

    Ref<Component> targetComponent_;  // the mesh filter, or a component that is a DeformTarget
    DeformTarget* target_ = nullptr;  // read only while targetComponent_ lives
    std::unique_ptr<DeformTarget> filterTarget_;
    DeformationData data_;
    DeformChain chain_;
    std::vector<Deformer*> acting_;  // this update's acting deformers, in list order
    std::vector<DeformStep> steps_;
    std::vector<DeformStep> appliedSteps_;  // the steps of the last update that ran
    /// Which deformer and frame each step's frames were computed for, and the world count then.
    struct FrameSource {
        const Deformer* deformer = nullptr;
        const Transform* frame = nullptr;
        bool operator==(const FrameSource&) const = default;
    };
    std::vector<FrameSource> frameSources_;
    std::size_t framesKnown_ = 0;  // leading steps whose frames are known
    std::uint64_t framesWorld_ = 0;

    /// A version read in the last update, to compare with now.
    template <class T>
    struct Seen {
        const T* source = nullptr;
        std::uint64_t version = 0;
    };
    std::vector<Seen<Deformer>> seenDeformers_;   // every listed live deformer, acting or not
    std::vector<Seen<Transform>> seenFrames_;     // its own transform, then the acting frames
    std::uint64_t seenStructure_ = 0;   // the scene's structure and membership counts then:
    std::uint64_t seenMembership_ = 0;  // while they stand, the pointers above stay alive
    bool changed_ = true;   // a change was noted since the last update
    bool tracked_ = false;  // the seen lists describe the last update
    bool waiting_ = false;
    std::uint64_t checks_ = 0;
    std::uint64_t preparedPass_ = 0;  // the last pass PrepareUpdate ran in

    // Kept by the DeformableSystem.
    friend class DeformableSystem;
    bool registered_ = false;  // in the per-frame update
    bool noted_ = false;       // on the system's list of noted changes
};

}  // namespace spool
