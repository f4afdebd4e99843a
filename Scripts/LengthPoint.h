#pragma once
// A button under an editing handle: lengthens or shortens a part, or raises or lowers a fold or
// the whole strip, as the touch controller's length mode says.
#include "Scripts/ITouchable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace spool {

class ControlPoint;

class LengthPoint : public Component, public ITouchable {
public:
    /// The button acts on the whole strip (the centre part or the strip's height).
    bool rootControl = false;
    /// Longer or higher (true), shorter or lower (false).
    bool increaseLength = true;
    /// The root editing handle, for root buttons.
    Ref<ControlPoint> rootControlPoint;
    /// The editing handle the button belongs to; found on the parent object when empty.
    Ref<ControlPoint> parentPoint;

    bool OnTouchDown(bool instant) override;

    bool RootLengthControl();
    bool RegularLengthControl();
    bool RootHeightControl();
    bool HeightControl();

    void describe(Fields& f) override;

private:
    ControlPoint* ParentPoint();
};

}  // namespace spool
