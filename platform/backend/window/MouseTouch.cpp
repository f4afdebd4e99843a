#include "platform/backend/window/MouseTouch.h"

namespace spool {

std::optional<PointerEvent> MouseTouch::NextFrame() {
    if (!queue_.empty()) {
        const ButtonChange change = queue_.front();
        queue_.erase(queue_.begin());
        // A repeated press or release (focus changes can cause them) is not a new phase.
        if (change.down != held_) {
            held_ = change.down;
            last_ = change.position;
            return PointerEvent{change.down ? PointerPhase::Began : PointerPhase::Ended, change.position};
        }
    }
    if (!held_) return std::nullopt;
    const PointerPhase phase = cursor_ == last_ ? PointerPhase::Stationary : PointerPhase::Moved;
    last_ = cursor_;
    return PointerEvent{phase, cursor_};
}

}  // namespace spool
