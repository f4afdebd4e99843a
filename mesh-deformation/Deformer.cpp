#include "mesh-deformation/Deformer.h"

namespace spool {

void Deformer::SetFrames(const Transform& meshObject, const Transform& axis, DeformStep& step) {
    step.meshToAxis = axis.worldToLocalMatrix() * meshObject.localToWorldMatrix();
    step.axisToMesh = meshObject.worldToLocalMatrix() * axis.localToWorldMatrix();
}

}  // namespace spool
