/*
 * Supplies one hinge's bend to the deformation as a step, and answers geometric questions about
 * the hinge relative to its parent. The renderer found in Start is what ToggleMesh switches.
 */
#include "mesh-deformation/BendDeformer.h"
#include "platform/serialize/Fields.h"

namespace spool {

Transform* BendDeformer::Axis() {
    // Stores the own transform in the parameter on first use; Frame() falls back to it without
    // storing.
    if (!axis) axis = Ref<Transform>(transform());
    return axis.get();
}

void BendDeformer::Start() {
    meshRenderer = GetComponent<MeshRenderer>();
}

void BendDeformer::ToggleMesh(bool enable) {
    if (MeshRenderer* renderer = meshRenderer.get()) renderer->SetEnabled(enable);
}

Vector3 BendDeformer::GetMyFoldVector(bool cutZ) const {
    Vector3 v = transform()->right();
    // Not renormalised: (0.6, 0, 0.8) becomes (0.6, 0, 0), of length 0.6.
    if (cutZ) v.z = 0;
    return v;
}

Vector3 BendDeformer::GetMainFoldVector(bool cutZ) const {
    const Transform* parent = transform()->parent();
    if (!parent) return Vector3(0);
    const Vector3 toParent = parent->position() - transform()->position();
    return {toParent.x, toParent.y, cutZ ? 0.0f : toParent.z};
}

Vector3 BendDeformer::GetMainFoldVector(float z) const {
    const Transform* parent = transform()->parent();
    if (!parent) return Vector3(0);
    const Vector3 toParent = parent->position() - transform()->position();
    return {toParent.x, toParent.y, z};
}

void BendDeformer::BuildSettings(DeformStep& step) const {
    step.kind = DeformKind::Bend;
    // Matched by position, so the order must follow BendSettings. Angle and factor are multiplied
    // only in BendKernel::Make.
    step.bend = {angle, factor, mode, top, bottom};
}

void BendDeformer::describe(Fields& f) {
    Deformer::describe(f);
    f("isShaking", isShaking);
    f("angle", angle.raw());
    f("factor", factor.raw());
    f("mode", mode.raw());
    f("top", top.raw());
    f("bottom", bottom.raw());
    f("axis", axis.raw());
    f("meshRenderer", meshRenderer);
}

}  // namespace spool
