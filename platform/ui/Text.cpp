/*
 * Lists the label's serialized fields, including color and raycastTarget, which are inherited from
 * Graphic.
 */
#include "platform/ui/Text.h"
#include "platform/serialize/Fields.h"

namespace spool {

void Text::describe(Fields& f) {
    f("text", text);
    f("fontSize", fontSize);
    f("color", color);
    f("alignment", alignment);
    f("raycastTarget", raycastTarget);
    f("font", font);
    f("shadowColor", shadowColor);
}

}  // namespace spool
