/*
 * Lists the image's serialized fields, including color and raycastTarget, which are inherited from
 * Graphic.
 */
#include "platform/ui/Image.h"
#include "platform/serialize/Fields.h"

namespace spool {

void Image::describe(Fields& f) {
    f("sprite", sprite);
    f("color", color);
    f("fillAmount", fillAmount);
    f("raycastTarget", raycastTarget);
    f("shape", shape);
    f("cornerRadius", cornerRadius);
}

}  // namespace spool
