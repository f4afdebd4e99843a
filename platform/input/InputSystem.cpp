/*
 * Each frame passes the source's raw sample through the tracker and publishes the resulting touch.
 */
#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"
#include "platform/input/TouchSource.h"

namespace spool {

void InputSystem::SetSource(TouchSource* source) {
    source_ = source;
    tracker_.Reset();
}

void InputSystem::OnInput(Runtime&) {
    std::optional<Touch> touch;
    if (source_) touch = tracker_.Next(source_->Sample());
    // Runs even without a touch, otherwise the previous frame's touch would stay visible.
    Input::SetFrameTouch(touch ? &*touch : nullptr);
}

}  // namespace spool
