#include "mesh-deformation/TwistDeformer.h"

namespace spool {

void TwistDeformer::BuildStep(const Transform& meshObject, DeformStep& step) const {
    step.kind = DeformKind::Twist;
    step.twist = {startAngle, endAngle, offset, factor, mode, smooth, top, bottom};
    const Transform* frame = axis ? axis.get() : transform();
    SetFrames(meshObject, *frame, step);
}

}  // namespace spool
