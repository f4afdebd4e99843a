#pragma once
// The move handle of a strip under construction: dragging it moves the strip on the board.
#include "Scripts/ITouchable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace spool {

class Line;
class Transform;

class MovePoint : public Component, public ITouchable {
public:
    /// The strip's transform.
    Ref<Transform> MyLine;
    /// The strip; found on the parent when empty.
    Ref<Line> line;
    /// From the handle to the touch's world point at touch-down.
    Vector3 offset{0};

    bool OnTouchDown(bool instant) override;
    void OnTouchMove() override;

    void describe(Fields& f) override;
};

}  // namespace spool
