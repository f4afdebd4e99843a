/*
 * Turns a press on an editing button into one step of length or height. OnTouchDown picks one of
 * four operations from the controller's static length mode and the button's rootControl flag, and
 * its result tells the caller whether the touch was taken. Length changes are delegated to a
 * ControlPoint; height changes are made here.
 */
#include "Scripts/LengthPoint.h"

#include <algorithm>

#include "Scripts/ControlPoint.h"
#include "Scripts/Line.h"
#include "Scripts/TouchController.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

namespace {

/// Height steps of the strip: the board is z = 0 and the camera looks from −z, so up is −z.
constexpr float kBoardLevel = 0;
// Absorbs float rounding, so a strip a hair above the board counts as lying on it.
constexpr float kLevelTolerance = 1e-5f;

float HeightStep() {
    TouchController* controller = TouchController::instance.get();
    return controller ? controller->heightStep : 0.05f;
}

}  // namespace

bool LengthPoint::OnTouchDown(bool) {
    if (TouchController::lengthMode) return rootControl ? RootLengthControl() : RegularLengthControl();
    return rootControl ? RootHeightControl() : HeightControl();
}

ControlPoint* LengthPoint::ParentPoint() {
    // The handle is searched for on the direct parent only, then kept for later presses.
    if (!parentPoint) {
        Transform* parent = transform()->parent();
        parentPoint = parent ? parent->GetComponent<ControlPoint>() : nullptr;
    }
    return parentPoint.get();
}

bool LengthPoint::RootLengthControl() {
    if (rootControlPoint) rootControlPoint->ChangeRootLength(increaseLength);
    return true;
}

bool LengthPoint::RegularLengthControl() {
    if (ControlPoint* point = ParentPoint()) point->ChangeLength(increaseLength);
    return true;
}

bool LengthPoint::HeightControl() {
    ControlPoint* point = ParentPoint();
    BendDeformer* bend =
        point && point->controlledBend ? point->controlledBend->GetComponent<BendDeformer>() : nullptr;
    if (!bend) return false;
    // A fold whose top is at zero or below cannot be lowered, and the touch is refused; raising it
    // still works.
    if (bend->Top() <= 0 && !increaseLength) return false;
    bend->SetTop(bend->Top() + (increaseLength ? HeightStep() : -HeightStep()));
    return true;
}

bool LengthPoint::RootHeightControl() {
    Line* line = GetComponentInParent<Line>(true);
    if (!line) return false;
    Transform* strip = line->transform();
    Vector3 p = strip->position();
    if (increaseLength) {
        p.z -= HeightStep();
    } else {
        if (p.z >= kBoardLevel - kLevelTolerance) return false;
        // The last step is cut short at the board: from z = -0.03 with a step of 0.05 the sum is
        // 0.02, and the minimum gives 0.
        p.z = std::min(kBoardLevel, p.z + HeightStep());
    }
    strip->SetPosition(p);
    return true;
}

void LengthPoint::describe(Fields& f) {
    f("rootControl", rootControl);
    f("increaseLength", increaseLength);
    f("rootControlPoint", rootControlPoint);
    f("parentPoint", parentPoint);
}

}  // namespace spool
