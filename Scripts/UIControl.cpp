/*
 * Repaints the mode buttons at every fixed step from the static mode flags of TouchController and
 * ControlPoint. Because the flags are polled, code that switches a mode need not notify the panel.
 */
#include "Scripts/UIControl.h"

#include "Scripts/ControlPoint.h"
#include "Scripts/TouchController.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"
#include "platform/ui/Image.h"

namespace spool {

namespace {

// An unassigned button is skipped.
void Paint(const Ref<Image>& image, const Color& color) {
    if (image) image->color = color;
}

}  // namespace

void UIControl::FixedUpdate() {
    const bool length = TouchController::lengthMode;
    // The buttons work in pairs: one of each pair gets `selectedColor`, the other `inactiveColor`.
    Paint(lengthMode, length ? selectedColor : inactiveColor);
    Paint(heightMode, length ? inactiveColor : selectedColor);
    const bool deleting = ControlPoint::deleteMode;
    Paint(deleteMode, deleting ? selectedColor : inactiveColor);
    Paint(cancelDelete, deleting ? inactiveColor : selectedColor);
}

void UIControl::describe(Fields& f) {
    f("selectedColor", selectedColor);
    f("inactiveColor", inactiveColor);
    f("lengthMode", lengthMode);
    f("heightMode", heightMode);
    f("deleteMode", deleteMode);
    f("cancelDelete", cancelDelete);
}

}  // namespace spool
