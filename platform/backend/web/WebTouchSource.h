#pragma once
// The page's first finger (or mouse) as the game's touch source.
#include <optional>

#include "platform/backend/web/FirstFinger.h"
#include "platform/input/TouchSource.h"

namespace spool {

/// Hands the input system the finger the page kept for the board this frame (nothing while no
/// finger is down or while a press belongs to a UI button).
class WebTouchSource : public TouchSource {
public:
    /// This frame's finger for the board, or nothing.
    void SetFrameTouch(std::optional<FingerFrame> touch) { touch_ = touch; }
    TouchSample Sample() override;

private:
    std::optional<FingerFrame> touch_;
    Vector2 last_{0, 0};
};

}  // namespace spool
