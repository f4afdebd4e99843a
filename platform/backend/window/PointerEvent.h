#pragma once
// The first touch as the window reports it.
#include "platform/math/Math.h"

namespace spool {

/// Phase of the first touch within a frame.
enum class PointerPhase { Began, Moved, Stationary, Ended };

/// One frame's state of the first touch: its phase and position in framebuffer pixels
/// (origin bottom-left).
struct PointerEvent {
    PointerPhase phase = PointerPhase::Began;
    Vector2 position{0, 0};
};

}  // namespace spool
