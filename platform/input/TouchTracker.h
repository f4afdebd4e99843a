#pragma once
// Turns raw pointer samples into touch phases.
#include <optional>

#include "platform/input/Touch.h"
#include "platform/input/TouchSource.h"

namespace spool {

/// Derives the first touch from one sample per frame: Began on the first frame down, Moved
/// when the position changed since the last frame, Stationary otherwise, Ended on the frame
/// the pointer lifts, Canceled when the system takes it away; no touch while up. A sample with
/// an explicit phase is reported as given (Ended and Canceled lift the finger).
class TouchTracker {
public:
    /// The touch of this frame, or nothing when no finger is down or lifting.
    std::optional<Touch> Next(const TouchSample& sample);
    /// Forgets a finger that is down (a new source, a lost window).
    void Reset() { down_ = false; }
    bool down() const { return down_; }

private:
    std::optional<Touch> Forced(TouchPhase phase, const Vector2& position);

    bool down_ = false;
    Vector2 last_{0};
};

}  // namespace spool
