// Placeholder bodies: the touch work replaces them.
#include "Scripts/TouchController.h"

#include "Scripts/ITouchable.h"
#include "Scripts/RotatePivot.h"
#include "platform/serialize/Fields.h"

namespace spool {

Ref<GameObject> TouchController::SelectedObject;
Ref<TouchController> TouchController::instance;
bool TouchController::lengthMode = true;
std::vector<Ref<RotatePivot>> TouchController::shakePivots;
bool TouchController::longDelete = false;
Ref<Component> TouchController::newTouchable;

void TouchController::Start() { instance = this; }
void TouchController::Update() {}
void TouchController::OnDestroy() {}
void TouchController::describe(Fields& f) {
    f("AngleRange", AngleRange);
    f("touchQueue", touchQueue);
    f("increase", increase);
    f("heightStep", heightStep);
    f("touchDelay", touchDelay);
    f("foldProcessEndTiming", foldProcessEndTiming);
    f("hideHints", hideHints);
    f("showFoldEverySec", showFoldEverySec);
}
void TouchController::InputController() {}
void TouchController::ShowFoldTimer() {}
void TouchController::ShowFold() {}
void TouchController::TouchByRay(const Ray&) {}
void TouchController::TryTouchDown(Ref<Component>&, const std::vector<RaycastHit>&, bool) {}
void TouchController::TryTouchDownRay(Ref<Component>, const std::vector<RaycastHit>&, bool) {}
Component* TouchController::AssignTouchable(const Transform*) { return nullptr; }
ITouchable* TouchController::AsTouchable(Component* c) { return dynamic_cast<ITouchable*>(c); }
Ray TouchController::PosToRay(const Vector3&) { return {}; }
void TouchController::UniqueToRayQueue(const Ray&) {}
Ray TouchController::GetRayFromQueue() { return {}; }
void TouchController::LengthMode(bool) {}
void TouchController::DeleteMode() {}
void TouchController::LongDeleteMode() {}
void TouchController::CancelDeleteMode() {}
void TouchController::TimeScale(float) {}

}  // namespace spool
