#pragma once
// The touch model the game reads.
#include "platform/input/Touch.h"

namespace spool {

/// The touches of the current frame, as InputSystem sampled them at the start of the frame.
/// Only the first touch exists: touchCount() is 0 or 1.
class Input {
public:
    static int touchCount();
    /// Touch `index` of this frame. An index outside [0, touchCount()) is a caller error: it is
    /// logged and an Ended touch at the last known position (finger id −1) is returned.
    static Touch GetTouch(int index);

    /// Sets this frame's touches (InputSystem, tests); nullptr for none.
    static void SetFrameTouch(const Touch* touch);
};

}  // namespace spool
