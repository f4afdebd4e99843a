#pragma once
// The base of every deformer component.
#include <cstdint>
#include <vector>

#include "mesh-deformation/DeformStep.h"
#include "mesh-deformation/Watched.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace spool {

/// A component that reshapes the meshes of the deformables listing it. The deformables read it
/// on the main thread once per update; `update` off silences it everywhere. Its parameters are
/// Watched fields: every write that changes one moves version(), so a deformable can tell
/// that nothing it reads changed without reading it.
class Deformer : public Component {
public:
    template <class T>
    using Parameter = Watched<T, Deformer>;

    /// The serialised fields, in declaration order. Listing them notes a change, since the
    /// serializer may write any of them (a load, an Instantiate copy).
    void describe(Fields& f) override;
    /// When false the deformer acts on no mesh.
    Parameter<bool> update{this, true};

    /// Moves on whenever a parameter of this deformer may have changed.
    std::uint64_t version() const { return version_; }
    /// Counts a change of this deformer's parameters (the Watched fields call it) and, the
    /// first time since the last TakeChanged, puts the deformer on the changed list.
    void NoteChange();
    /// The deformers whose parameters changed since the last call, in the order they first
    /// changed (some may be gone); the list is emptied.
    static void TakeChanged(std::vector<Ref<Deformer>>& out);

    /// Remembers a deformable (a component) that read this deformer in a full update, so a
    /// change here can be told to it; each is kept once, gone ones are dropped on the way.
    void AddReader(Component* deformable);
    /// The deformables that read this deformer (some may no longer list it).
    const std::vector<Ref<Component>>& readers() const { return readers_; }

    /// Called once per deformation pass, before the deformer's first step of that pass is built.
    virtual void PrepareForPass(std::uint64_t /*pass*/) {}
    /// Fills `step` with this deformer's parameters and its axis frame relative to `meshObject`.
    void BuildStep(const Transform& meshObject, DeformStep& step) const {
        BuildSettings(step);
        SetFrames(meshObject, Frame(), step);
    }
    /// Fills `step`'s kind and parameters only; its frames are left as they are.
    virtual void BuildSettings(DeformStep& step) const = 0;
    /// The transform the deformer works in (its axis, or its own transform).
    virtual const Transform& Frame() const { return *transform(); }

protected:
    /// Frames of `axis` relative to the mesh object: meshToAxis and axisToMesh.
    static void SetFrames(const Transform& meshObject, const Transform& axis, DeformStep& step);

private:
    static std::vector<Ref<Deformer>>& Changed();

    std::uint64_t version_ = 1;
    bool listedChanged_ = false;
    std::vector<Ref<Component>> readers_;
};

}  // namespace spool
