/*
 * Turns raw pointer samples into touch phases by comparing each one with the remembered down_ and
 * last_. Down at x = 10, 10 and 14, then up at 15, gives Began, Stationary, Moved by 4 and Ended
 * by 1. Samples must therefore arrive once per frame and in order.
 */
#include "platform/input/TouchTracker.h"

namespace spool {

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

std::optional<Touch> TouchTracker::Forced(TouchPhase phase, const Vector2& position) {
    Touch t;
    t.phase = phase;
    t.position = position;
    // No movement is reported when the finger was up or the phase starts a new touch, as last_
    // then belongs to an earlier one.
    t.deltaPosition = down_ && phase != TouchPhase::Began ? position - last_ : Vector2(0);
    down_ = phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
    last_ = position;
    return t;
}

std::optional<Touch> TouchTracker::Next(const TouchSample& sample) {
    if (sample.phase) return Forced(*sample.phase, sample.position);
    Touch t;
    // Checked before the down flag, so a cancel wins over it. The touch ends at the last known
    // position, and the sample's own is ignored.
    if (sample.cancelled) {
        if (!down_) return std::nullopt;
        down_ = false;
        t.phase = TouchPhase::Canceled;
        t.position = last_;
        return t;
    }
    if (!sample.down) {
        // Ended is reported once; further samples with the pointer up give no touch.
        if (!down_) return std::nullopt;
        down_ = false;
        t.phase = TouchPhase::Ended;
        t.position = sample.position;
        t.deltaPosition = sample.position - last_;
        last_ = sample.position;
        return t;
    }
    t.position = sample.position;
    if (!down_) {
        t.phase = TouchPhase::Began;
    } else {
        t.deltaPosition = sample.position - last_;
        t.phase = sample.position != last_ ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    down_ = true;
    last_ = sample.position;
    return t;
}

}  // namespace spool
