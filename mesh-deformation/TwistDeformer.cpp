/*
 * Copies a twist's parameters into a deformation step, and lists them by name as serialised fields
 * after those of the base class.
 */
#include "mesh-deformation/TwistDeformer.h"
#include "platform/serialize/Fields.h"

namespace spool {

void TwistDeformer::BuildSettings(DeformStep& step) const {
    step.kind = DeformKind::Twist;
    // Filled by position: swapping two floats, such as top and bottom, would still compile. The
    // axis is not among them; Frame() gives it.
    step.twist = {startAngle, endAngle, offset, factor, mode, smooth, top, bottom};
}

void TwistDeformer::describe(Fields& f) {
    Deformer::describe(f);
    f("startAngle", startAngle.raw());
    f("endAngle", endAngle.raw());
    f("offset", offset.raw());
    f("factor", factor.raw());
    f("mode", mode.raw());
    f("smooth", smooth.raw());
    f("top", top.raw());
    f("bottom", bottom.raw());
    f("axis", axis.raw());
}

}  // namespace spool
