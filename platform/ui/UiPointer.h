#pragma once
// Routes taps to UI buttons before the game sees them as touches.
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace spool {

class Button;
class Runtime;

/// Tap routing for one pointer (the first touch). A press that lands on an interactable
/// button belongs to the UI: it is not a touch on the board, and releasing it on the same
/// button clicks it. Every other press is left to the game.
class UiPointer {
public:
    /// The topmost interactable, active button whose rectangle holds the screen point, or nullptr.
    static Button* ButtonAt(Runtime& runtime, const Vector2& screenPoint, int screenWidth, int screenHeight);

    /// A press at the point; true when a button took it.
    bool Press(Runtime& runtime, const Vector2& screenPoint, int screenWidth, int screenHeight);
    /// The release of the pointer; true when the press belonged to a button (clicked if the
    /// release is still over it).
    bool Release(Runtime& runtime, const Vector2& screenPoint, int screenWidth, int screenHeight);
    /// Whether the current press belongs to a button.
    bool capturing() const { return capturing_; }

private:
    Ref<Button> pressed_;
    bool capturing_ = false;
};

}  // namespace spool
