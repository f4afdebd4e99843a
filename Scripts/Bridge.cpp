/*
 * Converts the turn set in the scene into an absolute end angle at start.
 */
#include "Scripts/Bridge.h"

#include "platform/core/Transform.h"
#include "platform/serialize/Fields.h"

namespace spool {

void Bridge::describe(Fields& f) {
    f("angleYDelta", angleYDelta);
}

void Bridge::Start() {
    startYAngle = transform()->localEulerAngles().y;
    // With a resting angle of 30, a turn of 90 becomes 120.
    angleYDelta = startYAngle + angleYDelta;
}

}  // namespace spool
