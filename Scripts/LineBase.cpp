/*
 * Gives a part's midpoint offset along its local x, so a length of 3 yields 1.5, and lists the
 * part's stored fields.
 */
#include "Scripts/LineBase.h"

#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

Vector3 LineBase::offset() const {
    if (length == 0) return Vector3(0);
    return {static_cast<float>(length) * 0.5f, 0, 0};
}

void LineBase::describe(Fields& f) {
    f("length", length);
    f("MyColor", MyColor);
    f("MyType", MyType);
    f("SecondaryPart", SecondaryPart);
}

}  // namespace spool
