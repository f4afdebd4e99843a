// The touch on a hinge, the choice of the hinge that moves, the move routine and the strip's
// completion check.
#include <algorithm>
#include <cmath>

#include "Scripts/Anim.h"
#include "Scripts/CameraScale.h"
#include "Scripts/CurveTower.h"
#include "Scripts/GameStore.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "Scripts/Tutorial.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace spool {

namespace {

// Without a current level the count is 0, so OnTouchStart swallows touches and CanMove(true)
// fails.
int MovesLeft() {
    MainLevel* level = MainLevel::Current.get();
    return level ? level->GetMoves() : 0;
}

// A missing controller counts as 0 folds, which is below the 2 that StartAnim needs before it
// re-folds a hinge.
int FoldsAmount() {
    LevelsController* controller = LevelsController::instance.get();
    return controller ? controller->foldsAmount : 0;
}

// The refusal list keeps only the first hinge that refused the current touch.
bool Refuse(RotatePivot* hinge) {
    if (TouchController::shakePivots.empty()) TouchController::shakePivots.emplace_back(hinge);
    return false;
}

Vector3 FirstTouchPosition() {
    const Touch touch = Input::GetTouch(0);
    return Vector3(touch.position.x, touch.position.y, 0);
}

float PlanarDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool Within(float value, float low, float high) {
    return low <= value && value <= high;
}

}  // namespace

// Signed angle in degrees from a to b, positive when their cross product points along up. For a =
// (1,0,0), b = (0,1,0) and up = (0,0,1) the result is 90; swapping a and b gives -90. Exactly
// opposite vectors have a zero cross product and give +180.
float RotatePivot::SwipeAngle(const Vector3& a, const Vector3& b, const Vector3& up) {
    const double aa = double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z;
    const double bb = double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z;
    const double denom = std::sqrt(aa * bb);
    // A vector of zero length has no direction; returning 0 here avoids dividing by zero.
    if (denom < 1e-15) return 0;
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN, hence the
    // clamp.
    const float unsignedAngle =
        float(std::acos(std::clamp(dot / denom, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
    return math::Dot(up, math::Cross(a, b)) < 0 ? -unsignedAngle : unsignedAngle;
}

// Decides from angles alone which hinge a swipe moves. c runs from the touched hinge's fold vector
// to the parent's unfold vector, o from the swipe to that unfold vector, and t from the swipe to
// the reversed fold vector. Sector arguments are full widths centred on 0. With sectors 90 and 60,
// o = 30 and t = 10 lie in both: ParentPriority picks Parent, ChildPriority picks This.
SwipeTarget RotatePivot::ChooseSwipeTarget(SectorType type, float c, float o, float t, float parentSector,
                                           float childSector) {
    const float halfP = parentSector / 2, halfC = childSector / 2;
    const bool inParent = Within(o, -halfP, halfP);
    switch (type) {
        case SectorType::ParentPriority:
            if (inParent) return SwipeTarget::Parent;
            return Within(t, -halfC, halfC) ? SwipeTarget::This : SwipeTarget::None;
        case SectorType::ChildPriority:
            if (Within(t, -halfC, halfC)) return SwipeTarget::This;
            return inParent ? SwipeTarget::Parent : SwipeTarget::None;
        // With sectors 90 and 60 and c = -120, this hinge owns o above 45 up to 105, so o = 70
        // gives This and o = -70 gives None. A c of 0 or more mirrors the range to the negative
        // side.
        case SectorType::NonOverlapSectors: {
            if (inParent) return SwipeTarget::Parent;
            // The touched hinge's sector lies beside the parent's, on the side of its fold-back
            // direction as seen from the parent's unfold direction.
            const bool beside =
                c < 0 ? (halfP < o && o <= halfP + childSector) : (-halfP - childSector < o && o <= -halfP);
            return beside ? SwipeTarget::This : SwipeTarget::None;
        }
    }
    return SwipeTarget::None;
}

// Clears what the previous touch left behind. While targetPivot is null OnTouchEnd does nothing,
// so a touch that never picks a target cannot start a fold on release.
void RotatePivot::DefaultTouchVars() {
    dontSwipe = false;
    targetPivot = nullptr;
    instantTouch = InputSettings::InstantTouch();
    moveParent = false;
    myFoldVector = Vector3(0);
    parentUnfoldVector = Vector3(0);
}

// Tells whether this hinge may move now. externalReaction adds the conditions of a player's touch:
// a move left and no fold running. The line lookups are cached on the first call that gets that
// far.
bool RotatePivot::CanMove(bool externalReaction) {
    if (externalReaction && (MovesLeft() < 1 || Anim::isFolding)) return false;
    if (!Tutorial::CanDo(this)) return false;
    if (IsRootPivot()) return false;
    if (!line) line = FindLine(transform());
    if (!lineComponent && line) lineComponent = line->GetComponent<Line>();
    if (lineComponent && lineComponent->peeled) return false;
    if (IsOnStackBottom()) return false;
    return !HasFoldChild();
}

// Returns true when the touch is consumed, even if nothing will move, and false when it is refused
// and recorded in shakePivots. An instant touch normally starts its fold here; otherwise the fold
// waits for OnTouchDrag or OnTouchEnd.
bool RotatePivot::OnTouchStart(bool instant) {
    targetPivot = this;
    DefaultTouchVars();
    if (MovesLeft() <= 0 || Anim::isFolding) return true;  // swallowed: no move, no feedback
    if (IsRootPivot()) return Refuse(this);
    if (!CanMove(true)) {
        isTouchStarted = false;
        isTouchEnded = true;
        return Refuse(this);
    }
    if (!parentPivot) parentPivot = FindParentPivot(transform());
    // The parent is an alternative target only while this hinge is open and the parent itself can
    // move. OnTouchDrag then has to choose between the two by direction.
    moveParent = !Folded && parentPivot && parentPivot->CanMove(true);
    BendDeformer* bend = myBend();
    if (moveParent && bend) parentUnfoldVector = bend->GetMainFoldVector(true);

    isTouchStarted = true;
    isTouchEnded = false;
    if (bend) myFoldVector = bend->GetMyFoldVector(true);
    // A touch replayed from the queue can arrive with no finger on the screen, and then
    // startTouchPos keeps its earlier value.
    if (Input::touchCount() > 0) startTouchPos = FirstTouchPosition();
    RotatePivot* child = FindChildPivot(transform());
    RotatePivot* parent = parentPivot.get();

    if (instant || instantTouch) {
        // The one case an instant touch leaves to the swipe: this hinge is open with no child, and
        // its folded parent can move too, so a tap alone does not say which is meant.
        const bool swipeDecides = !Folded && parent && moveParent && parent->Folded && !child;
        if (!swipeDecides) {
            if (child && child->IsOnStackBottom()) {
                isTouchStarted = false;
                isTouchEnded = true;
                return Refuse(this);
            }
            if (parent && !parent->Folded && parent->CanMove(true)) {
                // OnTouchEnd returns early without a target or once the touch has ended, so both
                // fields are set on the parent before the call.
                parent->targetPivot = parent;
                parent->isTouchEnded = false;
                parent->OnTouchEnd();
                return true;
            }
            // The fold starts right here, so these two flags keep the later drag and release of
            // the same finger from starting a second one.
            isTouchEnded = true;
            dontSwipe = true;
            TouchController::shakePivots.clear();
            StartCoroutine(StartAnim());
            return true;
        }
    } else if (parent && !parent->Folded && parent->CanMove(true)) {
        // Both this hinge and its parent are open: a release re-folds the parent. The swipe
        // threshold keeps the distance of the last touch that measured it.
        moveParent = true;
        targetPivot = parent;
        return true;
    }

    if (child && child->IsOnStackBottom()) return Refuse(this);
    // This hinge takes the touch, so refusals recorded by hinges asked earlier must not cause a
    // shake.
    TouchController::shakePivots.clear();
    Camera* camera = Camera::main();
    // The distance on screen from the finger to the bend scales the swipe threshold: at 200 units
    // and a coefficient of 0.5, a drag of 100 is long enough.
    if (camera && bend) {
        const Vector3 bendOnScreen = camera->WorldToScreenPoint(bend->transform()->position());
        startDistanceToBend =
            PlanarDistance(CameraScale::GetCutted(bendOnScreen), CameraScale::GetCutted(startTouchPos));
    }
    targetPivot = this;
    // Tells TouchController::TryTouchDown which component should receive the following move and
    // release events.
    TouchController::newTouchable = this;
    return true;
}

// Once the finger has travelled far enough the swipe acts without waiting for the release. Either
// threshold suffices, but the fixed distance counts only in FixedDistance mode.
void RotatePivot::OnTouchDrag() {
    if (!isTouchStarted || dontSwipe) return;
    const Vector3 pos = FirstTouchPosition();
    const float len = PlanarDistance(startTouchPos, pos);
    const bool longEnough = len >= startDistanceToBend * InputSettings::DistanceToBendCoef() ||
                            (InputSettings::SwipeDistanceType() == SwipeDistanceType::FixedDistance &&
                             len >= InputSettings::FixedSwipeDistance());
    if (!longEnough) return;
    // With no parent to choose, direction is irrelevant and a long enough drag works like a
    // release.
    if (!moveParent) {
        OnTouchEnd();
        return;
    }
    BendDeformer* bend = myBend();
    const Vector3 up = bend ? bend->transform()->up() : math::kUp;
    const Vector3 swipe(pos.x - startTouchPos.x, pos.y - startTouchPos.y, -startTouchPos.z);
    const float c = SwipeAngle(myFoldVector, parentUnfoldVector, up);
    const float o = SwipeAngle(swipe, parentUnfoldVector, up);
    const float t = SwipeAngle(swipe, -myFoldVector, up);
    if (RotatePivot* parent = parentPivot.get()) parent->OnTouchEnd();
    switch (ChooseSwipeTarget(InputSettings::SectorType(), c, o, t, InputSettings::ParentFoldSectorAngle(),
                              InputSettings::ChildFoldSectorAngle())) {
        case SwipeTarget::Parent:
            targetPivot = parentPivot;
            OnTouchEnd();
            break;
        case SwipeTarget::This:
            targetPivot = this;
            OnTouchEnd();
            break;
        case SwipeTarget::None:
            // A swipe outside both sectors uses up the touch: further drags and the release reach
            // OnTouchEnd, which now returns at once.
            isTouchEnded = true;
            break;
    }
}

// Starts the target's animation at most once per touch, since isTouchEnded blocks repeats. The
// target may be the parent, but the coroutine is started on this hinge.
void RotatePivot::OnTouchEnd() {
    if (!targetPivot || isTouchEnded) return;
    isTouchStarted = false;
    isTouchEnded = true;
    StartCoroutine(targetPivot->StartAnim());
}

// Opens a folded hinge by driving its bend to angle 0, then checks for a win; an open hinge is
// folded back to its stored start values, with no win check. The mesh fades run alongside the
// awaited fold.
Routine RotatePivot::StartAnim() {
    if (Anim* coordinator = Anim::instance.get())
        coordinator->transformShift = useDefault ? -1 : newTransformShift;
    RotatePivot* child = FindChildPivot(transform());
    if (child && !child->CompletedBend) child->CompletedBend = FindParentBend(child->transform());
    BendDeformer* childBend = child ? child->CompletedBend.get() : nullptr;

    if (Folded) {
        if (!CompletedBend) CompletedBend = FindParentBend(transform());
        if (!CompletedBend) co_return;
        // The child's bend mesh is hidden at once on opening, while on folding back it reappears
        // only after the fold's duration has passed.
        if (childBend) StartCoroutine(ToggleMesh(childBend->meshRenderer, false, true));
        // A tap during the idle hint's wiggle must not keep the wiggled angle for the re-fold.
        startBendAngle = Anim::RestingAngle(*CompletedBend);
        StartCoroutine(ToggleMesh(CompletedBend->meshRenderer, true, false));
        co_await Anim::Fold(Folded, CompletedBend, transform(), CompletedBend, 0, 0, -1);
        CheckWin(line);
        co_return;
    }

    if (!parentPivot) parentPivot = FindParentPivot(transform());
    // When this hinge and its parent are both open, the parent goes first. Its OnTouchEnd acts
    // only if the parent has a target and a touch that has not ended.
    if (RotatePivot* parent = parentPivot.get(); parent && parent->Folded == Folded) {
        parent->OnTouchEnd();
        co_return;
    }
    if (!Deformer() || FoldsAmount() < 2) co_return;
    // A hinge a level starts open has not animated a bend yet: it re-folds the one above it.
    if (!CompletedBend) CompletedBend = FindParentBend(transform());
    if (!CompletedBend) co_return;
    StartCoroutine(ToggleMesh(CompletedBend->meshRenderer, false, false));
    if (childBend) StartCoroutine(ToggleMesh(childBend->meshRenderer, true, true));
    co_await Anim::Fold(Folded, CompletedBend, transform(), CompletedBend, startAngle, startBendAngle,
                        startTop);
}

// Fades the material's alpha to 0.67 or 0 over the fold's duration. From alpha 0, a curve value of
// 0.5 gives 0.335. A secondary mesh skips the visible part of the fade: it is disabled
// immediately, or enabled after a full duration's wait.
Routine RotatePivot::ToggleMesh(Ref<MeshRenderer> mesh, bool active, bool secondary) {
    if (!mesh) co_return;
    // The shared pointer keeps the material alive across the waits; the mesh has no such hold and
    // is checked again after each one.
    std::shared_ptr<Material> material = mesh->material();
    if (!material) co_return;
    const float startAlpha = material->color.a;
    const float targetAlpha = active ? 0.67f : 0.0f;
    Anim* coordinator = Anim::instance.get();
    const float duration = coordinator ? coordinator->FoldDuration : 0.2f;
    if (secondary && active) {
        co_await WaitForSeconds{duration};
        if (!mesh) co_return;
        mesh->SetEnabled(true);
    } else if (secondary) {
        mesh->SetEnabled(false);
    } else if (active) {
        mesh->SetEnabled(true);
    }
    float elapsed = 0;
    while (true) {
        elapsed += Time::deltaTime();
        // A duration of 0 or less counts as finished, so the loop ends in its first pass without a
        // division by zero.
        const float p = duration > 0 ? elapsed / duration : 1.0f;
        const float k = std::clamp(Anim::FoldCurveAt(p), 0.0f, 1.0f);
        material->color.a = startAlpha + (targetAlpha - startAlpha) * k;
        if (p >= 1) break;
        co_await NextFrame{};
        if (!mesh) co_return;
    }
    // The curve need not end at exactly 1, so the final alpha is set outright. A fading mesh is
    // disabled only now, or the fade would not be seen.
    material->color.a = targetAlpha;
    if (!active) mesh->SetEnabled(false);
}

// Runs after a hinge has opened. The first completed strip of a first game also ends the tutorial,
// both in the store and in the running controller. Complete is started on the Anim coordinator
// rather than on this hinge.
void RotatePivot::CheckWin(Ref<Transform> line) {
    if (!CheckLineWin(line.get())) return;
    if (LevelsController* controller = LevelsController::instance.get();
        controller && controller->firstGame) {
        GameStore::SetInt("Tutorial", 0);
        controller->firstGame = false;
    }
    Line* strip = line->GetComponent<Line>();
    Anim* coordinator = Anim::instance.get();
    if (strip && coordinator) coordinator->StartCoroutine(strip->Complete());
}

// Rocks the part at the parent bend, and does nothing while a fold child exists. Root hinges get
// StretchShake instead.
void RotatePivot::Shake() {
    if (HasFoldChild()) return;
    if (BendDeformer* bend = FindParentBend(transform())) StartCoroutine(Anim::ShakePart(bend->transform()));
}

void RotatePivot::StretchShake() {
    Anim* coordinator = Anim::instance.get();
    Transform* strip = GetLine();
    if (coordinator && strip) StartCoroutine(coordinator->Stretch(strip));
}

void RotatePivot::OnHide() {
    // Each tower re-checks the strips in its stack, topmost first.
    const std::vector<Ref<CurveTower>> towers = CurveTowers;
    // Looping over a copy stays valid even if CheckWins changes CurveTowers, and towers that are
    // gone by then are skipped.
    for (const Ref<CurveTower>& tower : towers)
        if (CurveTower* t = tower.get()) t->CheckWins();
}

}  // namespace spool
