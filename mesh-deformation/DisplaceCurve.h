#pragma once
// The curve a curve-displace deformer follows, as the few things the deformer asks of it.
#include <functional>

#include "mesh-deformation/CurveWrap.h"

namespace spool {

/// An animation curve seen through its value at a time, its key count and its wrap modes.
/// (Stands in for the engine's animation curve; bind `evaluate` to its Evaluate.)
struct DisplaceCurve {
    std::function<float(float)> evaluate;
    /// Number of keys; a curve without keys is not sampled.
    int keyCount = 0;
    CurveWrap preWrapMode = CurveWrap::Clamp;
    CurveWrap postWrapMode = CurveWrap::Clamp;
};

}  // namespace spool
