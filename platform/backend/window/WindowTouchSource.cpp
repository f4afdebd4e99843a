#include "platform/backend/window/WindowTouchSource.h"

namespace spool {

TouchSample WindowTouchSource::Sample() {
    TouchSample sample;
    if (touch_) last_ = touch_->position;
    sample.down = touch_ && touch_->phase != PointerPhase::Ended;
    sample.position = last_;  // the release position on the frame the button lifts
    return sample;
}

}  // namespace spool
