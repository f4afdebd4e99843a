#pragma once
// Curves of keyframes with tangents, evaluated by cubic Hermite interpolation.
#include <vector>

namespace spool {

/// How a curve continues before its first key and after its last.
enum class WrapMode { Clamp, Loop, PingPong };

/// The name of a wrap mode as curve files write it ("Clamp", "Loop", "PingPong").
const char* ToString(WrapMode mode);

/// A point of a curve: a value at a time, with the slopes (value per unit of time) on the way
/// in and out. An infinite slope makes a step: the value holds until the next key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

/// A curve through its keys, which are kept in time order. Between two keys the value follows
/// the cubic Hermite polynomial of their values and tangents; outside the keys the wrap modes
/// apply. A curve without keys is 0 everywhere, one key is constant.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    /// The value at time `t`. Keys must be in time order (AddKey and the JSON reader keep them so).
    float Evaluate(float t) const;
    /// Inserts a key in time order (after keys of the same time); returns its index.
    int AddKey(const Keyframe& key);
    int length() const { return static_cast<int>(keys.size()); }

    /// From v0 at t0 to v1 at t1 with flat ends (smooth start and stop).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// A straight line from v0 at t0 to v1 at t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

private:
    /// `t` moved into [first key time, last key time] by the wrap modes, or false when a clamp
    /// mode answers with an end value (`held`).
    bool Wrap(float& t, float& held) const;
};

}  // namespace spool
