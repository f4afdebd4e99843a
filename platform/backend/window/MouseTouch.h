#pragma once
// Turns mouse presses, releases and cursor moves into the phases of a first touch.
#include <optional>
#include <vector>

#include "platform/backend/window/PointerEvent.h"

namespace spool {

/// The mouse as the first touch: press = began, drag = moved, held still = stationary,
/// release = ended. Button changes are queued as they arrive and handed out one phase per
/// frame, so a press and release inside one frame still give began, then ended next frame.
class MouseTouch {
public:
    void Press(const Vector2& position) { queue_.push_back({true, position}), cursor_ = position; }
    void Release(const Vector2& position) { queue_.push_back({false, position}), cursor_ = position; }
    void MoveTo(const Vector2& position) { cursor_ = position; }

    /// This frame's touch, or nothing while the button is up.
    std::optional<PointerEvent> NextFrame();
    bool held() const { return held_; }

private:
    struct ButtonChange {
        bool down;
        Vector2 position;
    };
    std::vector<ButtonChange> queue_;
    Vector2 cursor_{0, 0};
    Vector2 last_{0, 0};
    bool held_ = false;
};

}  // namespace spool
