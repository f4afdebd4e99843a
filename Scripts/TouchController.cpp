/*
 * Turns the first finger's state in each frame into down, move and up calls on the ITouchable
 * under it, found by raycast and a walk up the parents. SelectedObject and touchAble hold that
 * choice between frames. New touches made while a fold runs are kept as rays and replayed oldest
 * first once it ends. Hinges answer through two statics: refusals go into shakePivots and an
 * accepted touch into newTouchable. Separately, an idle timer rocks a hinge that could be
 * unfolded.
 */
#include "Scripts/TouchController.h"

#include <algorithm>
#include <limits>

#include "Scripts/Anim.h"
#include "Scripts/ControlPoint.h"
#include "Scripts/ITouchable.h"
#include "Scripts/LevelsController.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/Tutorial.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/serialize/Fields.h"
#include "platform/services/RandomRange.h"

namespace spool {

Ref<GameObject> TouchController::SelectedObject;
Ref<TouchController> TouchController::instance;
bool TouchController::lengthMode = true;
// Hinges add to this during a touch down; it must be emptied after each attempt, or an old refusal
// would trigger feedback for a later touch.
std::vector<Ref<RotatePivot>> TouchController::shakePivots;
bool TouchController::longDelete = false;
Ref<Component> TouchController::newTouchable;

namespace {

// A hinge's touch collider hangs below the hinge; every other collider is its own touchable.
Transform* TouchableSearchStart(const RaycastHit& hit) {
    Transform* t = hit.transform();
    if (t && t->gameObject()->CompareTag("PivotCollider") && t->parent()) return t->parent();
    return t;
}

GameObject* HitObject(const RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject() : nullptr;
}

// A refused touch rocks the refusing hinge's part, or stretches the whole strip at its root.
void RefusalFeedback(RotatePivot& hinge) {
    if (hinge.IsRootPivot())
        hinge.StretchShake();
    else
        hinge.Shake();
}

// Only the first refusal is answered, and not at all if that hinge has since been destroyed.
void FeedbackForFirstRefusal() {
    if (TouchController::shakePivots.empty()) return;
    if (RotatePivot* hinge = TouchController::shakePivots.front().get()) RefusalFeedback(*hinge);
}

// Exact comparison: rays that differ in the last bit count as different.
bool SameRay(const Ray& a, const Ray& b) {
    return a.origin == b.origin && a.direction == b.direction;
}

}  // namespace

void TouchController::Start() {
    instance = this;
}

void TouchController::Update() {
    if (!hideHints && !Tutorial::IsHere()) ShowFoldTimer();
    InputController();
}

void TouchController::OnDestroy() {
    // Another controller may already have registered itself, and its pointer must survive this
    // one's destruction.
    if (instance == this) instance = nullptr;
    // The selection and the refusal list belong to this scene's touches.
    SelectedObject = nullptr;
    newTouchable = nullptr;
    shakePivots.clear();
}

std::string TouchController::Validate() const {
    // Writing the test as a negated range also rejects NaN, for which both comparisons are false.
    if (!(foldProcessEndTiming >= 0 && foldProcessEndTiming <= 1))
        return "foldProcessEndTiming: must be a fraction of a fold from 0 to 1, got " +
               std::to_string(foldProcessEndTiming);
    if (!(touchDelay >= 0)) return "touchDelay: must not be negative";
    if (!(showFoldEverySec >= 0)) return "showFoldEverySec: must not be negative";
    return {};
}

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

// The order of the branches matters: a picture being filled blocks all input, a running fold
// diverts new touches to the queue, queued touches go before the live finger, and only then is the
// live touch handled.
void TouchController::InputController() {
    if (LevelsController* controller = LevelsController::instance.get();
        controller && controller->FillPicture)
        return;
    const bool touching = Input::touchCount() > 0;
    if (touching && Anim::isFolding) {
        const Touch touch = Input::GetTouch(0);
        // A finger lifted (or taken away by the system) while a fold runs ends its touch:
        // the next touch looks for what lies under it instead of going to the hinge this one held.
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) SelectedObject = nullptr;
        // While a fold runs only a new press is queued; moves and holds are ignored.
        if (touch.phase != TouchPhase::Began) return;
        SelectedObject = nullptr;
        QueueTouch(touch.position);
        Log::Info(Log::Format("<color=red>Touch To Queue - {0}</color>", rayQueue.size()));
        return;
    }
    // One queued touch is replayed per frame. If it starts a fold, the rest wait in the queue
    // until that fold is over.
    if (!rayQueue.empty() && !Anim::isFolding) {
        TouchByRay(GetRayFromQueue());
        Log::Info(Log::Format("<color=orange>Try Move From Queue - {0}</color>", rayQueue.size()));
        return;
    }
    if (!touching) return;

    Log::Info(Log::Format("<color=yellow>Default Move  - {0}(First)</color>", rayQueue.size()));
    ClearQueue();
    hits.clear();
    const Touch touch = Input::GetTouch(0);
    const Ray ray = PosToRay(Vector3(touch.position.x, touch.position.y, 0));
    // A selected object keeps the finger even when it slides off; the scene is searched again only
    // after the selection is cleared.
    if (!SelectedObject) {
        newTouchable = nullptr;
        touchAble = nullptr;
        hits = Physics::RaycastAll(ray);
        // The first hit with a touchable on it or above it wins; the other hits stay in hits as
        // alternatives for TryTouchDown.
        for (const RaycastHit& hit : hits) {
            if (Component* touchable = AssignTouchable(TouchableSearchStart(hit))) {
                SelectedObject = HitObject(hit);
                touchAble = touchable;
                break;
            }
        }
    }
    if (!touchAble) {
        SelectedObject = nullptr;
        return;
    }
    switch (touch.phase) {
        case TouchPhase::Began:
            expiredTime = 0;
            TryTouchDown(touchAble, hits, false);
            // After a refusal the feedback plays and the selection is released, so the object that
            // refused does not hold the finger.
            if (!shakePivots.empty()) {
                FeedbackForFirstRefusal();
                shakePivots.clear();
                SelectedObject = nullptr;
            }
            break;
        case TouchPhase::Moved:
            expiredTime = 0;
            if (ITouchable* t = AsTouchable(touchAble.get())) t->OnTouchMove();
            break;
        case TouchPhase::Stationary:
            stationaryCounter += 1;
            expiredTime += Time::deltaTime();
            // A finger held still for touchDelay seconds counts as lifted. Any movement restarts
            // the count: with a delay of 0.5 and frames of 0.02 s, that means about 25 still
            // frames in a row.
            if (expiredTime >= touchDelay) {
                expiredTime = 0;
                if (ITouchable* t = AsTouchable(touchAble.get())) t->OnTouchUp();
                SelectedObject = nullptr;
            }
            break;
        case TouchPhase::Ended:
            expiredTime = 0;
            if (ITouchable* t = AsTouchable(touchAble.get())) t->OnTouchUp();
            SelectedObject = nullptr;
            break;
        case TouchPhase::Canceled:
            // The system took the finger away: the touch ends without a move, and the next touch
            // looks for what lies under it instead of going to the hinge this one held.
            DropTouch();
            break;
    }
}

void TouchController::ShowFoldTimer() {
    timer += Time::deltaTime();
    if (timer >= showFoldEverySec) ShowFold();
}

// Picks a random hinge that can unfold and rocks its bend as a hint. Hinges whose child is on the
// stack bottom are left out because OnTouchStart refuses them.
void TouchController::ShowFold() {
    LevelsController* controller = LevelsController::instance.get();
    if (!controller) return;
    std::vector<RotatePivot*> candidates;
    for (const Ref<RotatePivot>& ref : controller->levelPivots) {
        RotatePivot* hinge = ref.get();
        if (!hinge || !hinge->CanUnfold()) continue;
        RotatePivot* child = hinge->FindChildPivot(hinge->transform());
        if (child && child->IsOnStackBottom()) continue;
        candidates.push_back(hinge);
    }
    // The timer is not reset here, so the search repeats every frame until a hinge qualifies.
    if (candidates.empty()) return;
    // Relies on Range excluding its upper bound; otherwise the index could run one past the end.
    RotatePivot* chosen = candidates[size_t(RandomRange::Range(0, int(candidates.size())))];
    if (BendDeformer* bend = RotatePivot::FindParentBend(chosen->transform()))
        StartCoroutine(Anim::ShakeFold(bend));
    timer = 0;
}

// Casts the stored ray against the scene as it is now, after the fold. If it meets nothing
// touchable, the whole queue is dropped, including later touches.
void TouchController::TouchByRay(const Ray& ray) {
    const std::vector<RaycastHit> replayHits = Physics::RaycastAll(ray);
    for (const RaycastHit& hit : replayHits) {
        if (Component* touchable = AssignTouchable(TouchableSearchStart(hit))) {
            SelectedObject = nullptr;
            touchAble = nullptr;
            TryTouchDownRay(touchable, replayHits, true);
            return;
        }
    }
    ClearQueue();
}

// Offers the touch to t first and then to the other hits until one accepts. t is a reference to
// touchAble in the live path, so clearing or replacing it here changes who receives the later
// events.
void TouchController::TryTouchDown(Ref<Component>& t, const std::vector<RaycastHit>& candidates,
                                   bool instant) {
    if (ITouchable* first = AsTouchable(t.get()); first && first->OnTouchDown(instant)) return;
    t = nullptr;
    for (const RaycastHit& hit : candidates) {
        GameObject* o = HitObject(hit);
        // The selected object has just refused, so it is not asked again. SelectedObject then
        // follows each object tried.
        if (!o || o == SelectedObject.get()) continue;
        SelectedObject = o;
        t = AssignTouchable(o->transform());
        // Cleared before the call so that a value found afterwards was set by this very
        // OnTouchDown. That component takes over the touch in place of the one asked.
        newTouchable = nullptr;
        ITouchable* touchable = AsTouchable(t.get());
        if (touchable && touchable->OnTouchDown(instant)) {
            if (newTouchable) {
                touchAble = newTouchable;
                newTouchable = nullptr;
            } else {
                touchAble = t;
            }
            timer = 0;
            return;
        }
    }
}

// The replay counterpart of TryTouchDown: t is a copy and nothing stays selected, because no
// finger is held that could move or lift later.
void TouchController::TryTouchDownRay(Ref<Component> t, const std::vector<RaycastHit>& candidates,
                                      bool instant) {
    bool taken = false;
    if (ITouchable* first = AsTouchable(t.get()); first && first->OnTouchDown(instant)) taken = true;
    for (size_t i = 0; !taken && i < candidates.size(); ++i) {
        GameObject* o = HitObject(candidates[i]);
        ITouchable* touchable = o ? AsTouchable(AssignTouchable(o->transform())) : nullptr;
        if (touchable && touchable->OnTouchDown(instant)) taken = true;
    }
    // A refused replay also discards the touches queued behind it.
    if (!taken) {
        FeedbackForFirstRefusal();
        ClearQueue();
    }
    shakePivots.clear();
    SelectedObject = nullptr;
}

// Walks from t up to the root and returns the nearest component that is an ITouchable. A null t
// gives null.
Component* TouchController::AssignTouchable(const Transform* t) {
    for (; t; t = t->parent())
        for (Component* c : t->gameObject()->GetComponents<Component>())
            if (AsTouchable(c)) return c;
    return nullptr;
}

// Gives null for a null pointer as well, so callers can pass an empty reference's get() directly.
ITouchable* TouchController::AsTouchable(Component* c) {
    return dynamic_cast<ITouchable*>(c);
}

Ray TouchController::PosToRay(const Vector3& pos) {
    Camera* camera = Camera::main();
    if (!camera) return Ray(Vector3(0), Vector3(0));
    return camera->ScreenPointToRay(Vector3(pos.x, pos.y, 0));
}

void TouchController::UniqueToRayQueue(const Ray& ray) {
    const bool queued =
        std::any_of(rayQueue.begin(), rayQueue.end(), [&](const Ray& r) { return SameRay(r, ray); });
    if (!queued) rayQueue.push_back(ray);
}

// Queues a touch unless one is already waiting within kSameSpotPixels of it. rayQueue and
// queuedPoints_ are parallel lists, matched by index.
void TouchController::QueueTouch(const Vector2& screenPoint) {
    KeepQueuedPointsInStep();
    // The camera eases to a new framing while a fold runs, so the same spot tapped twice gives
    // two different rays: the spot itself says whether the touch is already queued.
    const bool sameSpot = std::any_of(queuedPoints_.begin(), queuedPoints_.end(), [&](const Vector2& p) {
        return glm::distance(p, screenPoint) <= kSameSpotPixels;
    });
    if (sameSpot) return;
    const size_t before = rayQueue.size();
    UniqueToRayQueue(PosToRay(Vector3(screenPoint.x, screenPoint.y, 0)));
    // UniqueToRayQueue may turn the ray down, so the point is added only when the ray list really
    // grew; otherwise the lists would drift apart.
    if (rayQueue.size() > before) queuedPoints_.push_back(screenPoint);
}

void TouchController::ClearQueue() {
    rayQueue.clear();
    queuedPoints_.clear();
}

// Trims or pads the points to the number of rays. The padding is NaN, whose distance to anything
// fails the <= test, so it never matches a tap.
void TouchController::KeepQueuedPointsInStep() {
    // Rays queued without a screen point (by code) have no spot to compare with.
    queuedPoints_.resize(rayQueue.size(), Vector2(std::numeric_limits<float>::quiet_NaN()));
}

// Ends the touch without OnTouchUp, which could start a fold. Marking the hinge as ended makes its
// later drag and release calls do nothing.
void TouchController::DropTouch() {
    if (auto* hinge = dynamic_cast<RotatePivot*>(touchAble.get())) {
        hinge->isTouchStarted = false;
        hinge->isTouchEnded = true;
    }
    SelectedObject = nullptr;
    touchAble = nullptr;
    newTouchable = nullptr;
    expiredTime = 0;
}

Ray TouchController::GetRayFromQueue() {
    if (rayQueue.empty()) return Ray(Vector3(0), Vector3(0));
    // Must come before the erasures: it guarantees a point for the front ray, so erasing the first
    // point is valid.
    KeepQueuedPointsInStep();
    const Ray oldest = rayQueue.front();
    rayQueue.erase(rayQueue.begin());
    queuedPoints_.erase(queuedPoints_.begin());
    SelectedObject = nullptr;
    touchAble = nullptr;
    return oldest;
}

void TouchController::LengthMode(bool enable) {
    lengthMode = enable;
}

void TouchController::DeleteMode() {
    ControlPoint::DeleteMode();
}

// Both flags are set together here and cleared together by CancelDeleteMode.
void TouchController::LongDeleteMode() {
    longDelete = true;
    ControlPoint::deleteMode = true;
}

void TouchController::CancelDeleteMode() {
    longDelete = false;
    ControlPoint::deleteMode = false;
}

void TouchController::TimeScale(float scale) {
    Time::SetTimeScale(scale);
}

}  // namespace spool
