#pragma once
// The base of every deformer component.
#include <cstdint>

#include "mesh-deformation/DeformStep.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace spool {

/// A component that reshapes the meshes of the deformables listing it. The deformables read it
/// on the main thread once per update; `update` off silences it everywhere.
class Deformer : public Component {
public:
    /// The serialised fields, in declaration order.
    void describe(Fields& f) override;
    /// When false the deformer acts on no mesh.
    bool update = true;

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
};

}  // namespace spool
