#pragma once
// Animation curves as a field kind: written inline in the curve's own JSON form.
#include "platform/curves/AnimationCurve.h"
#include "platform/serialize/Json.h"

namespace spool {

Json ToJson(const AnimationCurve& curve);
/// Throws FieldError with the curve reader's message when the value is not a curve.
void FromJson(const Json& json, AnimationCurve& curve);

}  // namespace spool
