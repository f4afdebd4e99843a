#pragma once
// A touch source that plays a prepared list of frames (tests, the headless runner).
#include <deque>

#include "platform/input/TouchSource.h"

namespace spool {

/// Plays one queued step per frame. When the queue runs dry the pointer stays as it is: a
/// finger that is down stays down at the same place (Stationary), a lifted one stays up.
class ScriptedTouchSource final : public TouchSource {
public:
    /// Next frame the finger is down at `position` (Began when it was up, else Moved or Stationary).
    void Press(const Vector2& position) { Queue(Pointer(true, position)); }
    void MoveTo(const Vector2& position) { Queue(Pointer(true, position)); }
    /// The finger stays where it is for `frames` frames.
    void Hold(int frames = 1);
    /// The finger lifts where it is.
    void Release();
    /// The system takes the touch away.
    void Cancel();
    /// The next frame reports exactly this phase at `position`.
    void Force(TouchPhase phase, const Vector2& position);
    /// Frames still queued.
    int pending() const { return int(queue_.size()); }

    TouchSample Sample() override;

private:
    struct Step {
        bool down = false;
        Vector2 position{0};
        bool cancel = false;
        bool keep = false;  // no change
        std::optional<TouchPhase> phase;
    };
    static Step Pointer(bool down, const Vector2& position) {
        Step s;
        s.down = down;
        s.position = position;
        return s;
    }
    void Queue(const Step& step) { queue_.push_back(step); }
    /// The finger's state at the end of the queue, where new steps continue from.
    Step Tail() const;

    std::deque<Step> queue_;
    bool down_ = false;
    Vector2 position_{0};
};

}  // namespace spool
