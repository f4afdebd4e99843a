#pragma once
// The editing handle of a fold (turns its bend, changes its part's length, deletes folds) and
// the root editing handle of a strip (turns the whole strip, changes the centre part's length).
#include <vector>

#include "Scripts/ITouchable.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace spool {

class LevelCreator;
class LineBase;
class MovePoint;
class Plus;
class Transform;

class ControlPoint : public Component, public ITouchable {
public:
    /// The bend object of a fold, or the strip object for the root editing handle.
    Ref<GameObject> controlledBend;
    /// World point of the touch at the previous step, z = 0.
    Vector3 prevTouchPos{0};
    /// Reference angle of the bend at the previous step, degrees.
    float startAngle = 0;
    /// Turning rotates `controlledBend` about its own z and snaps the handle back; otherwise
    /// turning turns a fold's bend about its own y.
    bool rotateLine = false;
    Ref<spool::Plus> Plus;
    Ref<spool::LevelCreator> LevelCreator;
    /// Which half-turn the bend must stay in.
    bool reverse = false;
    /// Set on a second fold's handle.
    bool deep = false;
    /// The part whose length this handle edits.
    Ref<LineBase> MyPart;
    /// Root editing handle only: the strip's move handle.
    Ref<MovePoint> movePoint;
    /// The handle's local position at touch-down.
    Vector3 startLocalPos{0};
    /// Delete mode for all editing handles.
    static bool deleteMode;

    void Start() override;
    bool OnTouchDown(bool instant) override;
    void OnTouchMove() override;

    /// Makes the fold part one unit longer (up to 8) or shorter (down to 2).
    void ChangeLength(bool increase);
    /// Makes the centre part one unit longer (up to 8) or shorter (down to 1).
    void ChangeRootLength(bool increase);
    /// Moves `obj` by `sign` units away from `from` (towards it for a negative sign).
    void ShiftPos(Transform* obj, Transform* from, float sign) const;
    /// Moves a left side's part out by `sign` units; a right side's part stays.
    void ShiftPosLocal(Transform* obj, int sign) const;
    static void DeleteMode();
    /// In delete mode: removes this fold (second fold) or every fold of the side (first fold).
    void Delete();

    void RotateBend(const Vector3& eulers);
    void SetupRotateAround();
    void RotateAround();
    void SetupRotateAroundLine();
    void RotateAroundLine();
    static int IdInArray(const std::vector<Ref<ControlPoint>>& array, const ControlPoint* element);
    bool SetupLength() { return true; }

    /// The world point under the first touch in the board plane.
    static Vector3 TouchPoint();
    /// Degrees from `from` to `to`, negative when `axis` · (from × to) is negative; 0 when either
    /// vector is nearly zero.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    /// The signed angle from (bend − bend right) to (bend − handle) about `axis`.
    float BendMeasure(const Vector3& axis) const;

    void describe(Fields& f) override;

private:
    /// Orbits the handle about the bend's board point by the finger's turn; returns nothing.
    void OrbitWithFinger();
    void EndDeletion();
};

}  // namespace spool
