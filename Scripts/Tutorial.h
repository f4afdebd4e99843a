#pragma once
// The scripted tutorial of an inner level: at each stage the hand stands at a given spot, a
// highlight area pulses and only one given hinge may be moved.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Geometry.h"
#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"

namespace spool {

class Fields;
class GameObject;
class RotatePivot;
class Transform;

/// On the root of an inner level. While it runs (`instance` set) only the current stage's hinge
/// may move; one stage passes per fold animation.
class Tutorial : public Component {
public:
    Vector3 startPos{0};  ///< world position of the hand before the tutorial took it
    /// Per stage: the hand's position relative to this object's world position (the first entry
    /// is taken as a world position when the tutorial starts).
    std::vector<Vector3> tutorialPositions = std::vector<Vector3>(4, Vector3(0));
    /// Per stage: the only hinge that may be moved.
    std::vector<Ref<RotatePivot>> pivotsQueue = std::vector<Ref<RotatePivot>>(4);
    /// Per stage: the highlight area, an object with a sprite renderer.
    std::vector<Ref<GameObject>> areas = std::vector<Ref<GameObject>>(4);
    Ref<Transform> tutorial;      ///< the hand (the progression controller's `tutorial`)
    RoutineHandle areaCoroutine;  ///< the highlight routine started last
    int stage = 0;                ///< index of the current stage

    static Ref<Tutorial> instance;  ///< the running tutorial, empty when none runs

    void describe(Fields& f) override;
    void OnDestroy() override;

    /// Makes this the running tutorial and takes the hand to the first position.
    void Initialize();
    /// Shows the hand and the area of the current stage, or ends the tutorial past the last one.
    void StartNewStage();
    /// Next stage; hides hand and areas.
    void IncreaseStage();
    /// Fades one highlight area in, then pulses it between 0.5 and 1 in alpha.
    Routine ShowArea(Ref<GameObject> area);

    /// A tutorial runs.
    static bool IsHere();
    /// True when no tutorial runs; otherwise only for the current stage's hinge.
    static bool CanDo(const RotatePivot* pivot);

private:
    void SetHandSecond(bool second);
};

}  // namespace spool
