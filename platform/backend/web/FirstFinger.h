#pragma once
// Follows the first finger on a touch screen through the browser's touch lists.
#include <optional>
#include <vector>

#include "platform/math/Math.h"

namespace spool {

/// Phase of the first finger within a frame.
enum class FingerPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One frame's state of the first finger, in framebuffer pixels (origin bottom-left).
struct FingerFrame {
    FingerPhase phase = FingerPhase::Began;
    Vector2 position{0, 0};
};

/// The first finger down is the one the game follows until it lifts or the browser takes it
/// away; other fingers are ignored meanwhile. Downs, lifts and cancels are queued as they arrive
/// and handed out one per frame, so a tap that begins and ends between two frames still reads
/// began, then ended on the next frame, and a swipe between two frames began, moved, ended.
class FirstFinger {
public:
    /// A finger touched the screen (ignored while another one is followed).
    void Down(long id, const Vector2& position);
    /// A finger moved (only the followed one counts).
    void Move(long id, const Vector2& position);
    /// A finger lifted.
    void Up(long id, const Vector2& position);
    /// The browser took a finger away (a system gesture); no release follows.
    void Cancel(long id);

    /// This frame's state of the followed finger, or nothing while no finger is down.
    std::optional<FingerFrame> NextFrame();
    /// Whether a finger is followed (counting changes still queued).
    bool following() const { return followed_.has_value(); }

private:
    struct Change {
        FingerPhase phase;
        Vector2 position;
    };
    std::vector<Change> queue_;
    std::optional<long> followed_;
    Vector2 latest_{0, 0};  // the followed finger's latest position
    Vector2 reported_{0, 0};
    bool down_ = false;  // as the frames handed out so far tell it
};

}  // namespace spool
