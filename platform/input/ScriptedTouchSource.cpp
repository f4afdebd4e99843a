/*
 * Plays a queue of pointer steps, one per Sample call. The state after the last played step is
 * kept in down_ and position_, and Release and Cancel use Tail to look past the steps still
 * waiting.
 */
#include "platform/input/ScriptedTouchSource.h"

namespace spool {

ScriptedTouchSource::Step ScriptedTouchSource::Tail() const {
    Step s = Pointer(down_, position_);
    for (const Step& q : queue_) {
        // A keep step carries a default position, which would otherwise send a following Release
        // to the origin. After Press at (10, 20) and Hold, Release is queued at (10, 20).
        if (q.keep) continue;
        s.position = q.position;
        s.down = q.phase ? (*q.phase != TouchPhase::Ended && *q.phase != TouchPhase::Canceled)
                         : q.down && !q.cancel;
    }
    return s;
}

void ScriptedTouchSource::Hold(int frames) {
    for (int i = 0; i < frames; ++i) {
        Step keep;
        keep.keep = true;
        Queue(keep);
    }
}

void ScriptedTouchSource::Release() {
    Queue(Pointer(false, Tail().position));
}

void ScriptedTouchSource::Cancel() {
    Step s = Pointer(false, Tail().position);
    s.cancel = true;
    Queue(s);
}

void ScriptedTouchSource::Force(TouchPhase phase, const Vector2& position) {
    Step s = Pointer(true, position);
    s.phase = phase;
    Queue(s);
}

TouchSample ScriptedTouchSource::Sample() {
    TouchSample sample;
    sample.down = down_;
    sample.position = position_;
    if (queue_.empty()) return sample;
    const Step step = queue_.front();
    queue_.pop_front();
    if (step.keep) return sample;
    sample.position = step.position;
    sample.cancelled = step.cancel;
    sample.phase = step.phase;
    // A forced phase decides the state that later frames inherit: after Force with Ended the
    // pointer is up, although the step was queued as down.
    sample.down = step.phase ? (*step.phase != TouchPhase::Ended && *step.phase != TouchPhase::Canceled)
                             : step.down && !step.cancel;
    down_ = sample.down;
    position_ = step.position;
    return sample;
}

}  // namespace spool
