#include "Scripts/MovePoint.h"

#include "Scripts/ControlPoint.h"
#include "Scripts/Line.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

bool MovePoint::OnTouchDown(bool) {
    if (!line) {
        Transform* parent = transform()->parent();
        line = parent ? parent->GetComponent<Line>() : nullptr;
    }
    if (line) line->ShowControl();
    offset = ControlPoint::TouchPoint() - transform()->position();
    return true;
}

void MovePoint::OnTouchMove() {
    const Vector3 target = ControlPoint::TouchPoint() - offset;
    if (!MyLine) {
        transform()->SetPosition(target);
        return;
    }
    // The handle hangs under the strip: moving the strip by the handle's step in x and y carries
    // the handle to the finger and keeps the strip's height.
    const Vector3 step = target - transform()->position();
    MyLine->SetPosition(MyLine->position() + Vector3(step.x, step.y, 0));
}

void MovePoint::describe(Fields& f) {
    f("MyLine", MyLine);
    f("line", line);
    f("offset", offset);
}

}  // namespace spool
