#pragma once
// Where raw pointer state comes from: a mouse, a touch screen or a script.
#include <optional>

#include "platform/input/Touch.h"

namespace spool {

/// The first pointer's raw state for one frame.
struct TouchSample {
    /// Whether the pointer is down this frame.
    bool down = false;
    /// Pixels from the bottom-left corner; the release position on the frame it lifts.
    Vector2 position{0};
    /// The system took the touch away this frame (no release follows).
    bool cancelled = false;
    /// A phase to report as it is instead of deriving one (scripted runs).
    std::optional<TouchPhase> phase;
};

/// Feeds the touch model; InputSystem samples it once per frame, before anything else runs.
class TouchSource {
public:
    virtual ~TouchSource() = default;
    /// The state for the frame that is starting.
    virtual TouchSample Sample() = 0;
};

}  // namespace spool
