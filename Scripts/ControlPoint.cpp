/*
 * Turns a finger's drag into edits of a strip and its folds. A touch first passes through
 * OnTouchDown, which either deletes or records the finger's point and a reference angle; each
 * later move orbits the handle by the finger's turn, measures the angle again and turns the bend
 * by the change. Both references are renewed at every step, so a drag is a sum of small turns.
 * Length changes and deletions also shift the side's Plus object and its neighbours to match the
 * new length.
 */
#include "Scripts/ControlPoint.h"

#include <algorithm>
#include <cmath>

#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/MovePoint.h"
#include "Scripts/Plus.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

bool ControlPoint::deleteMode = false;

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kNearlyZero = 1e-5f;

Vector3 Flat(const Vector3& v) {
    return {v.x, v.y, 0};
}

// fmod keeps the sign of its input, so callers add 360 first to get a result that is not negative.
float Mod360(float a) {
    return std::fmod(a, 360.0f);
}

}  // namespace

// Without a main camera or a touch this gives the origin, which a caller cannot tell from a real
// touch there.
Vector3 ControlPoint::TouchPoint() {
    Camera* camera = Camera::main();
    if (!camera || Input::touchCount() < 1) return Vector3{0};
    const Touch touch = Input::GetTouch(0);
    // A ray parallel to the board never meets it and would divide by zero below, so its origin's x
    // and y stand in. Otherwise the distance is -origin.z / direction.z: from z = -10 with
    // direction z 0.5 it is 20.
    const Ray ray = camera->ScreenPointToRay({touch.position.x, touch.position.y, 0});
    // The board plane z = 0: the point under the finger whatever the camera's perspective.
    if (std::fabs(ray.direction.z) < kNearlyZero) return Flat(ray.origin);
    return Flat(ray.GetPoint(-ray.origin.z / ray.direction.z));
}

// The size is the full angle between the vectors, not their angle as seen along the axis; the axis
// only picks the sign. From (1, 0, 0) to (0, 1, 0) about +z gives 90, and swapped gives -90.
float ControlPoint::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float a = glm::length(from), b = glm::length(to);
    if (a < kNearlyZero || b < kNearlyZero) return 0;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float cosine = std::clamp(glm::dot(from / a, to / b), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kRadToDeg;
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

// Callers use only the difference between two readings, so both must be taken about the same axis:
// up when turning a fold, forward when turning the strip.
float ControlPoint::BendMeasure(const Vector3& axis) const {
    if (!controlledBend) return 0;
    const Transform* bend = controlledBend->transform();
    const Vector3 b = bend->position();
    return SignedAngle(b - bend->right(), b - transform()->position(), axis);
}

void ControlPoint::Start() {
    // The flag is shared by all handles, so starting any one of them ends delete mode unless
    // longDelete holds it on.
    if (!TouchController::longDelete) deleteMode = false;
}

// Delete mode takes precedence over turning, and such a touch sets up no reference for a drag.
// Otherwise the setup chosen here must match the branch OnTouchMove takes, since both follow
// rotateLine.
bool ControlPoint::OnTouchDown(bool) {
    startLocalPos = transform()->localPosition();
    if (deleteMode)
        Delete();
    else if (rotateLine)
        SetupRotateAroundLine();
    else
        SetupRotateAround();
    return true;
}

void ControlPoint::OnTouchMove() {
    if (rotateLine)
        RotateAroundLine();
    else
        RotateAround();
}

void ControlPoint::SetupRotateAround() {
    prevTouchPos = TouchPoint();
    if (controlledBend) startAngle = BendMeasure(controlledBend->transform()->up());
}

void ControlPoint::SetupRotateAroundLine() {
    prevTouchPos = TouchPoint();
    if (controlledBend) startAngle = BendMeasure(controlledBend->transform()->forward());
}

// Callers must have checked controlledBend.
void ControlPoint::OrbitWithFinger() {
    const Vector3 t = TouchPoint();
    const Vector3 b = controlledBend->transform()->position();
    const float a = SignedAngle(Flat(prevTouchPos - b), Flat(t - b), {0, 0, 1});
    // Orbiting keeps the handle's z and its distance from the bend's axis, however near or far the
    // finger strays.
    transform()->RotateAround(Flat(b), {0, 0, 1}, a);
    prevTouchPos = t;
}

void ControlPoint::RotateAround() {
    if (!controlledBend) return;
    OrbitWithFinger();
    Transform* bend = controlledBend->transform();
    const float h = BendMeasure(bend->up());
    // The bend takes half the measured change: 40 degrees turns it by 20, and -40 gives 340, the
    // same as -20.
    RotateBend({0, Mod360((h - startAngle) * 0.5f + 360), 0});
    // The local x angle tells which half-turn the bend has landed in; a half-turn about its own y
    // brings it back to the side that reverse selects.
    const float x = bend->localEulerAngles().x;
    if (x >= 180 && !reverse)
        RotateBend({0, -180, 0});
    else if (x <= 180 && reverse)
        RotateBend({0, 180, 0});
    // The turn has changed the bend's right vector, so the old reading no longer serves as a
    // reference.
    startAngle = BendMeasure(bend->up());
}

void ControlPoint::RotateAroundLine() {
    if (!controlledBend) return;
    OrbitWithFinger();
    Transform* strip = controlledBend->transform();
    const float h = BendMeasure(strip->forward());
    RotateBend({0, 0, Mod360(h - startAngle + 360)});
    // The handle returns to its touch-down place before the new reading, because BendMeasure
    // depends on its position.
    transform()->SetLocalPosition(startLocalPos);
    startAngle = BendMeasure(strip->forward());
}

void ControlPoint::RotateBend(const Vector3& eulers) {
    if (!controlledBend) return;
    controlledBend->transform()->Rotate(eulers, Space::Self);
    if (rotateLine) return;
    // The RotatePivot under a fold's bend gets the opposite turn, to offset the one it inherits;
    // turning a whole strip skips this.
    if (auto* hinge = controlledBend->GetComponentInChildren<RotatePivot>(true))
        hinge->transform()->Rotate(-eulers, Space::Self);
}

void ControlPoint::ShiftPos(Transform* obj, Transform* from, float sign) const {
    if (!obj || !from) return;
    const Vector3 towards = from->position() - obj->position();
    // Normalizing a vector of almost no length would give no usable direction.
    if (glm::length(towards) <= kNearlyZero) return;
    obj->SetPosition(obj->position() - sign * glm::normalize(towards));
}

void ControlPoint::ShiftPosLocal(Transform* obj, int sign) const {
    if (!obj || !Plus || !Plus->left) return;
    Vector3 p = obj->localPosition();
    p.x -= static_cast<float>(sign);
    obj->SetLocalPosition(p);
}

// The limits test the length before the change: 7 may grow to 8 and 3 may shrink to 2. The part's
// object is still used after ReplacePart, and its stored length is updated last.
void ControlPoint::ChangeLength(bool increase) {
    if (!MyPart || !LevelCreator) return;
    const int l = MyPart->length;
    if ((increase && l > 7) || (!increase && l < 3)) return;
    const int d = increase ? 1 : -1;
    GameObject* part = MyPart->gameObject();
    LevelCreator->ReplacePart(part, static_cast<int>(MyPart->MyType), l + d);
    if (controlledBend) ShiftPos(transform(), controlledBend->transform(), static_cast<float>(d));
    ShiftPosLocal(part->transform(), d);
    if (Plus) Plus->StartCoroutine(Plus->ShiftPos(this, d));
    MyPart->length = l + d;
}

void ControlPoint::ChangeRootLength(bool increase) {
    if (!MyPart || !LevelCreator) return;
    const int l = MyPart->length;
    if ((increase && l > 7) || (!increase && l < 2)) return;
    const int d = increase ? 1 : -1;
    GameObject* root = MyPart->gameObject();
    LevelCreator->ReplacePart(root, static_cast<int>(MyPart->MyType), l + d);
    ShiftPosLocal(root->transform(), d);
    if (Plus) {
        // Moves an object along the strip by the change in length, so what lies past the centre
        // part keeps its distance from the part's end.
        auto grow = [d](Transform* t) {
            if (!t) return;
            Vector3 p = t->localPosition();
            p.x += static_cast<float>(d);
            t->SetLocalPosition(p);
        };
        grow(Plus->transform());
        if (!Plus->MyBends.empty() && Plus->MyBends[0]) grow(Plus->MyBends[0]->transform());
        if (Plus->MyPoints[0]) grow(Plus->MyPoints[0]->transform());
        for (const Ref<Deformable>& part : Plus->MyParts)
            if (part) grow(part->transform());
    }
    MyPart->length = l + d;
    if (!movePoint) return;
    Transform* strip = transform()->parent();
    // While movePoint is its parent, the handle is carried along by the new scale; afterwards it
    // goes back under the strip.
    transform()->SetParent(movePoint->transform());
    Vector3 scale = movePoint->transform()->localScale();
    scale.y = static_cast<float>(l + d);
    movePoint->transform()->SetLocalScale(scale);
    transform()->SetParent(strip);
    if (Line* line = strip ? strip->GetComponent<Line>() : nullptr) line->length = l + d;
}

void ControlPoint::DeleteMode() {
    deleteMode = true;
}

int ControlPoint::IdInArray(const std::vector<Ref<ControlPoint>>& array, const ControlPoint* element) {
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i].get() == element) return static_cast<int>(i);
    return -1;
}

// Needs Plus to be set, which Delete checks. Delete mode ends after one deletion unless longDelete
// is on.
void ControlPoint::EndDeletion() {
    TouchController::SelectedObject = nullptr;
    if (Plus->standartMaterial)
        if (auto* renderer = Plus->GetComponent<MeshRenderer>())
            renderer->SetSharedMaterial(Plus->standartMaterial);
    if (!TouchController::longDelete) deleteMode = false;
}

void ControlPoint::Delete() {
    if (!Plus) return;
    // Index 1 is the second fold and 0 the first; a handle not in the list gives -1, so nothing is
    // removed and delete mode stays on.
    const int i = IdInArray(Plus->MyPoints, this);
    if (i == 1) {
        const Ref<Deformable> part = Plus->MyParts[1];
        // The length is read before the part is destroyed, as Plus must move back by it: on a
        // right side, from x = 9 with length 3 to x = 6.
        const float l = part && part->GetComponent<LineBase>()
                            ? static_cast<float>(part->GetComponent<LineBase>()->length)
                            : 0.0f;
        if (part) Destroy(part->gameObject());
        // The code below still reads this handle's Plus, so it relies on Destroy not freeing the
        // component at once.
        Destroy(gameObject());
        if (Plus->myDeformable && Plus->MyBends.size() > 1 && Plus->MyBends[1])
            Plus->myDeformable->RemoveDeformer(Plus->MyBends[1].get());
        Plus->FoldsAmount = 1;
        EndDeletion();
        Vector3 p = Plus->transform()->localPosition();
        p.x += Plus->left ? l : -l;
        Plus->transform()->SetLocalPosition(p);
    } else if (i == 0) {
        for (const Ref<Deformable>& part : Plus->MyParts)
            if (part) Destroy(part->gameObject());
        for (const Ref<ControlPoint>& point : Plus->MyPoints)
            if (point) Destroy(point->gameObject());
        // Two empty slots remain instead of empty lists, because other code here indexes
        // MyParts[1] and MyPoints[0] without a size check.
        Plus->MyParts = std::vector<Ref<Deformable>>(2);
        Plus->MyPoints = std::vector<Ref<ControlPoint>>(2);
        if (Plus->myDeformable) Plus->myDeformable->ClearAllDeformers();
        Plus->FoldsAmount = 0;
        EndDeletion();
        const Line* line = Plus->line.get();
        const float L = line ? static_cast<float>(line->length) : 0.0f;
        // With no folds left, Plus rests at x = -1 on a left side or one unit past the line's
        // length on a right side: 6 for length 5.
        Plus->transform()->SetLocalPosition(Plus->left ? Vector3(-1, 0, 0) : Vector3(L + 1, 0, 0));
    }
}

void ControlPoint::describe(Fields& f) {
    f("controlledBend", controlledBend);
    f("prevTouchPos", prevTouchPos);
    f("startAngle", startAngle);
    f("rotateLine", rotateLine);
    f("Plus", Plus);
    f("LevelCreator", LevelCreator);
    f("reverse", reverse);
    f("deep", deep);
    f("MyPart", MyPart);
    f("movePoint", movePoint);
    f("startLocalPos", startLocalPos);
}

}  // namespace spool
