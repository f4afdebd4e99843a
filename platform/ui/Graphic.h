#pragma once
// Base of UI elements that draw: a colour and whether taps stop at them.
#include "platform/core/Component.h"
#include "platform/math/Geometry.h"

namespace spool {

/// A drawn UI element; needs a RectTransform on its object to be placed.
class Graphic : public Component {
public:
    Color color = Color::White();
    /// Whether the element catches taps (a button's graphic does; decorations need not).
    bool raycastTarget = true;
};

}  // namespace spool
