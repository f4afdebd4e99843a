/*
 * Tells whether a step can be left out, by asking the settings of its own kind alone.
 */
#include "mesh-deformation/DeformStep.h"

namespace spool {

bool BendSettings::DoesNothing() const {
    // Zero angle or zero factor suffices: 90 degrees times 0 gives 0.
    return math::Approximately(angle * factor, 0.0f) || math::Approximately(top, bottom);
}

bool TwistSettings::DoesNothing() const {
    return math::Approximately(factor, 0.0f) || math::Approximately(top, bottom);
}

bool DeformStep::DoesNothing() const {
    switch (kind) {
        case DeformKind::Bend:
            return bend.DoesNothing();
        case DeformKind::Twist:
            return twist.DoesNothing();
        case DeformKind::CurveDisplace:
            return curve.DoesNothing();
    }
    return true;
}

}  // namespace spool
