/*
 * Holds the current frame's single touch in one shared state: SetFrameTouch replaces it, and
 * touchCount and GetTouch read it until the next call.
 */
#include "platform/input/Input.h"

#include "platform/log/Log.h"

namespace spool {
namespace {

struct FrameTouches {
    bool present = false;
    Touch touch;
};

FrameTouches& State() {
    static FrameTouches state;
    return state;
}

}  // namespace

int Input::touchCount() {
    return State().present ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    if (index >= 0 && index < touchCount()) return State().touch;
    Log::Error(
        Log::Format("Input.GetTouch({0}): there are {1} touches this frame; check Input.touchCount first",
                    index, touchCount()));
    Touch none;
    none.fingerId = -1;
    none.phase = TouchPhase::Ended;
    // The stored touch outlives the frame it was set in, so this is still the last position after
    // the finger has gone.
    none.position = State().touch.position;
    return none;
}

void Input::SetFrameTouch(const Touch* touch) {
    FrameTouches& s = State();
    s.present = touch != nullptr;
    // Copied, so the caller's touch may be a local.
    if (touch) s.touch = *touch;
}

}  // namespace spool
