/*
 * Evaluates keyframed curves and builds the common ones. Evaluate settles the special times first,
 * lets Wrap bring the time between the first and last key or answer with an end value, then
 * searches for the enclosing pair of keys and blends them with Hermite. The search relies on time
 * order, which AddKey preserves and the factories expect of their arguments.
 */
#include "platform/curves/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace spool {
namespace {

float Hermite(const Keyframe& k0, const Keyframe& k1, float t) {
    const float dt = k1.time - k0.time;
    if (!(dt > 0) || t >= k1.time) return k1.value;  // at the key itself, or two keys at one time
    // A step: the value holds until the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    // Tangents are slopes per unit of time, so they are scaled by dt to match s, which runs from 0
    // to 1. For Linear(0, 0, 2, 4) both slopes are 2; at t = 1, s is 0.5 and the terms are 0 + 0.5
    // + 2 - 0.5 = 2.
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

float Wrapped(WrapMode mode, float offset, float span) {
    return mode == WrapMode::Loop ? math::Repeat(offset, span) : math::PingPong(offset, span);
}

}  // namespace

const char* ToString(WrapMode mode) {
    switch (mode) {
        case WrapMode::Clamp:
            return "Clamp";
        case WrapMode::Loop:
            return "Loop";
        case WrapMode::PingPong:
            return "PingPong";
    }
    return "Clamp";
}

// Needs at least one key. A span of zero cannot be repeated, so it clamps in every mode. With keys
// from 1 to 3, t = 3.5 gives offset 2.5 and span 2, which a loop brings to 1.5.
bool AnimationCurve::Wrap(float& t, float& held) const {
    const float first = keys.front().time, last = keys.back().time;
    const float span = last - first;
    if (t < first) {
        if (preWrapMode == WrapMode::Clamp || !(span > 0)) {
            held = keys.front().value;
            return false;
        }
        t = first + Wrapped(preWrapMode, t - first, span);
    } else if (t > last) {
        if (postWrapMode == WrapMode::Clamp || !(span > 0)) {
            held = keys.back().value;
            return false;
        }
        t = first + Wrapped(postWrapMode, t - first, span);
    }
    return true;
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    // An undefined time reads the start rather than spreading NaN into the scene; an
    // infinite one the end it points to.
    if (std::isnan(t)) return keys.front().value;
    if (std::isinf(t)) return t < 0 ? keys.front().value : keys.back().value;
    if (keys.size() == 1) return keys.front().value;
    float held = 0;
    if (!Wrap(t, held)) return held;
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    // Keeps i - 1 and i valid: at the last key's time the search runs off the end, and the final
    // pair is used.
    const size_t i = std::clamp<size_t>(size_t(next - keys.begin()), 1, keys.size() - 1);
    return Hermite(keys[i - 1], keys[i], t);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float time, const Keyframe& k) { return time < k.time; });
    // Taken before the insert, which may reallocate and invalidate the iterator.
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return int(index);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would make the slope divide by zero.
    if (t0 == t1) return AnimationCurve({{t0, v1, 0, 0}});
    const float slope = (v1 - v0) / (t1 - t0);
    // The outer tangents can be 0 because Hermite reads only the first key's out slope and the
    // second's in slope.
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

}  // namespace spool
