#pragma once
// The JSON form of curves: {"keys": [[time, value, inTangent, outTangent], ...],
// "preWrapMode": "Clamp", "postWrapMode": "Loop"}.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/curves/AnimationCurve.h"

namespace spool {

/// Writes a curve. Infinite tangents (steps) are written as the strings "Infinity" and "-Infinity".
void ToJson(nlohmann::json& out, const AnimationCurve& curve);
/// Reads a curve; returns an error text naming the field (empty when fine) and leaves `curve`
/// untouched on error. Wrap modes may be left out (Clamp); "ClampForever" and "Once" read as
/// Clamp. Key times must not decrease.
std::string FromJson(const nlohmann::json& in, AnimationCurve& curve);

}  // namespace spool
