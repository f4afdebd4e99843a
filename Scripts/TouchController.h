#pragma once
// The game's only reader of touch input: finds the touchable under the first touch and drives
// it, queues touches while a fold runs and replays them, and runs the idle fold hint.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Geometry.h"
#include "platform/physics/RaycastHit.h"
#include "platform/serialize/IValidated.h"

namespace spool {

class ITouchable;
class RotatePivot;
class Transform;

/// The single touch controller of the game scene (static `instance`, set on its first frame).
class TouchController : public Component, public IValidated {
public:
    /// The ray-cast hits of the live touch this frame (empty when no cast was needed).
    std::vector<RaycastHit> hits;
    float AngleRange = 1;
    /// The touchable component (an ITouchable) that holds the current touch; a removed object
    /// reads empty, so a touch that outlives its level never reaches a dead hinge.
    Ref<Component> touchAble;
    bool touchQueue = false;
    bool increase = true;
    /// Step by which the length handles raise or lower a part.
    float heightStep = 0.05f;
    /// Stationary seconds after which a held touch counts as released.
    float touchDelay = 0.1f;
    /// Stationary seconds accumulated for the current touch.
    float expiredTime = 0;
    int stationaryCounter = 0;
    /// Fraction of a fold animation after which input is accepted again.
    float foldProcessEndTiming = 0.7f;
    /// Rays of touches made while a fold ran, oldest first.
    std::vector<Ray> rayQueue;
    /// When set, the fold hint never runs.
    bool hideHints = true;
    /// Fold-hint timer, seconds; reset by moves and animations.
    float timer = 0;
    /// Idle seconds after which the fold hint runs.
    float showFoldEverySec = 3;

    /// The collider object whose touchable holds the current touch; no new ray cast while set.
    static Ref<GameObject> SelectedObject;
    static Ref<TouchController> instance;
    static bool lengthMode;
    /// The hinge that refused the current touch (at most one).
    static std::vector<Ref<RotatePivot>> shakePivots;
    static bool longDelete;
    /// Set by a hinge that took a touch and waits for a swipe (a component that is an ITouchable).
    static Ref<Component> newTouchable;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void describe(Fields& f) override;
    /// The release point is a fraction of a fold; the delays are not negative.
    std::string Validate() const override;

    /// The per-frame touch handling.
    void InputController();
    void ShowFoldTimer();
    void ShowFold();
    /// Replays one queued touch as an instant touch.
    void TouchByRay(const Ray& ray);
    void TryTouchDown(Ref<Component>& t, const std::vector<RaycastHit>& hits, bool instant);
    void TryTouchDownRay(Ref<Component> t, const std::vector<RaycastHit>& hits, bool instant);
    /// The first touchable component on the transform's object or an ancestor, or nullptr.
    static Component* AssignTouchable(const Transform* t);
    /// The component as a touchable, or nullptr.
    static ITouchable* AsTouchable(Component* c);
    /// The main camera's ray through the screen point (pos.x, pos.y).
    static Ray PosToRay(const Vector3& pos);
    void UniqueToRayQueue(const Ray& ray);
    /// Queues the ray through a screen point (pixels) unless a touch at that spot is queued.
    void QueueTouch(const Vector2& screenPoint);
    /// Empties the queue of touches made during a fold.
    void ClearQueue();
    /// Ends the current touch without a move and drops the selection.
    void DropTouch();
    /// Removes and returns the oldest queued ray (a zero ray when empty) and drops the selection.
    Ray GetRayFromQueue();

    // Actions of on-screen editing buttons.
    void LengthMode(bool enable);
    void DeleteMode();
    void LongDeleteMode();
    void CancelDeleteMode();
    void TimeScale(float scale);

private:
    /// Two queued touches this close on screen, in pixels, are the same spot tapped again.
    static constexpr float kSameSpotPixels = 1.0f;
    void KeepQueuedPointsInStep();
    /// The screen point of each queued ray, in step with `rayQueue`.
    std::vector<Vector2> queuedPoints_;
};

}  // namespace spool
