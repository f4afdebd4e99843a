#include "platform/backend/web/FirstFinger.h"

namespace spool {

void FirstFinger::Down(long id, const Vector2& position) {
    if (followed_) return;
    followed_ = id;
    latest_ = position;
    queue_.push_back({FingerPhase::Began, position});
}

void FirstFinger::Move(long id, const Vector2& position) {
    if (followed_ == id) latest_ = position;
}

void FirstFinger::Up(long id, const Vector2& position) {
    if (followed_ != id) return;
    followed_.reset();
    // A swipe that begins and lifts between two frames (a slow frame on a busy phone) still
    // shows its move first: the game sees the finger travel, then lift where it lifted.
    const Vector2 seen = queue_.empty() ? reported_ : queue_.back().position;
    if (position != seen) queue_.push_back({FingerPhase::Moved, position});
    latest_ = position;
    queue_.push_back({FingerPhase::Ended, position});
}

void FirstFinger::Cancel(long id) {
    if (followed_ != id) return;
    followed_.reset();
    queue_.push_back({FingerPhase::Cancelled, latest_});
}

std::optional<FingerFrame> FirstFinger::NextFrame() {
    if (!queue_.empty()) {
        const Change change = queue_.front();
        queue_.erase(queue_.begin());
        down_ = change.phase == FingerPhase::Began || change.phase == FingerPhase::Moved;
        reported_ = change.position;
        return FingerFrame{change.phase, change.position};
    }
    if (!down_) return std::nullopt;
    // Moves between two queued changes show as the position of the frame after them.
    const Vector2 now = followed_ ? latest_ : reported_;
    const FingerPhase phase = now == reported_ ? FingerPhase::Stationary : FingerPhase::Moved;
    reported_ = now;
    return FingerFrame{phase, now};
}

}  // namespace spool
