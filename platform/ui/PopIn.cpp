/*
 * Plays a two-part scale curve on the transform each time the component is enabled. OnEnable
 * restarts the clock, and Update follows ScaleAt until the duration has passed.
 */
#include "platform/ui/PopIn.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/serialize/Fields.h"

namespace spool {
namespace {

constexpr float kRiseShare = 0.6f;

float EaseOut(float t) {
    return 1 - (1 - t) * (1 - t);
}

float EaseInOut(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

float PopIn::ScaleAt(float t) const {
    // Also keeps a zero duration out of the division below.
    if (duration <= 0 || t >= duration) return 1;
    const float u = std::max(0.0f, t) / duration;
    // With the default fields, t = 0.09 gives u = 0.3, half of the rise; EaseOut(0.5) is 0.75, so
    // the scale is 0.9 + 0.15 * 0.75 = 1.0125.
    if (u < kRiseShare) return fromScale + (overshoot - fromScale) * EaseOut(u / kRiseShare);
    return overshoot + (1 - overshoot) * EaseInOut((u - kRiseShare) / (1 - kRiseShare));
}

void PopIn::OnEnable() {
    elapsed_ = 0;
    running_ = true;
    // Set at once, so the old scale does not linger until the first Update.
    Apply(ScaleAt(0));
}

void PopIn::Update() {
    if (!running_) return;
    // Unscaled time: a pop-in still plays while the game is slowed or paused behind a screen.
    elapsed_ += Time::unscaledDeltaTime();
    Apply(ScaleAt(elapsed_));
    if (elapsed_ >= duration) running_ = false;
}

void PopIn::Apply(float scale) {
    const Vector3 current = transform()->localScale();
    transform()->SetLocalScale(Vector3(scale, scale, current.z));
}

void PopIn::describe(Fields& f) {
    f("duration", duration);
    f("fromScale", fromScale);
    f("overshoot", overshoot);
}

}  // namespace spool
