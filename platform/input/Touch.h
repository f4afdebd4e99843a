#pragma once
// One finger on the screen as the game reads it.
#include "platform/math/Math.h"

namespace spool {

/// Where a touch is in its life: the first frame down, moving, held still, lifted, or taken
/// away by the system (which sends no release).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The name of a phase ("Began", ...).
const char* ToString(TouchPhase phase);

/// A touch of one frame. Positions are pixels from the bottom-left corner of the screen.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0};
    /// Change of position since the previous frame (zero on Began).
    Vector2 deltaPosition{0};
};

}  // namespace spool
