#pragma once
// The window's mouse as the game's touch source.
#include <optional>

#include "platform/backend/window/PointerEvent.h"
#include "platform/input/TouchSource.h"

namespace spool {

/// Hands the input system the touch the window kept for the board this frame (nothing while
/// the mouse is up or while a press belongs to a UI button).
class WindowTouchSource : public TouchSource {
public:
    /// This frame's touch for the board, or nothing.
    void SetFrameTouch(std::optional<PointerEvent> touch) { touch_ = touch; }
    TouchSample Sample() override;

private:
    std::optional<PointerEvent> touch_;
    Vector2 last_{0, 0};
};

}  // namespace spool
