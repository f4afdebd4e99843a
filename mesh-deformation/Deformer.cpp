#include "mesh-deformation/Deformer.h"
#include "platform/serialize/Fields.h"

namespace spool {

void Deformer::SetFrames(const Transform& meshObject, const Transform& axis, DeformStep& step) {
    step.meshToAxis = axis.worldToLocalMatrix() * meshObject.localToWorldMatrix();
    step.axisToMesh = meshObject.worldToLocalMatrix() * axis.localToWorldMatrix();
}

void Deformer::describe(Fields& f) {
    NoteChange();
    f("update", update.raw());
}

}  // namespace spool
