#pragma once
// What the touch controller talks to: hinges, the reel and the editing handles.

namespace spool {

/// A touchable object. Each operation has a default for touchables that do not provide it.
class ITouchable {
public:
    virtual ~ITouchable() = default;
    /// A touch began on the object; `instant` asks for a reaction without waiting for a swipe.
    /// Returns whether the object takes the touch (the default takes it and does nothing).
    virtual bool OnTouchDown(bool instant) {
        (void)instant;
        return true;
    }
    /// The touch moved this frame.
    virtual void OnTouchMove() {}
    /// The touch ended, or stayed still for the controller's touch delay.
    virtual void OnTouchUp() {}
};

}  // namespace spool
