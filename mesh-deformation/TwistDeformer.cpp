#include "mesh-deformation/TwistDeformer.h"
#include "platform/serialize/Fields.h"

namespace spool {

void TwistDeformer::BuildSettings(DeformStep& step) const {
    step.kind = DeformKind::Twist;
    step.twist = {startAngle, endAngle, offset, factor, mode, smooth, top, bottom};
}

void TwistDeformer::describe(Fields& f) {
    Deformer::describe(f);
    f("startAngle", startAngle);
    f("endAngle", endAngle);
    f("offset", offset);
    f("factor", factor);
    f("mode", mode);
    f("smooth", smooth);
    f("top", top);
    f("bottom", bottom);
    f("axis", axis);
}

}  // namespace spool
