#include "platform/backend/web/WebTouchSource.h"

namespace spool {

TouchSample WebTouchSource::Sample() {
    TouchSample sample;
    if (touch_) last_ = touch_->position;
    const bool lifted = touch_ && (touch_->phase == FingerPhase::Ended || touch_->phase == FingerPhase::Cancelled);
    sample.down = touch_ && !lifted;
    sample.cancelled = touch_ && touch_->phase == FingerPhase::Cancelled;
    sample.position = last_;  // the release position on the frame the finger lifts
    return sample;
}

}  // namespace spool
