#pragma once
// A fold hinge of a strip: its lasting folded state, its start values and the queries that
// decide whether it may move.
#include <vector>

#include "Scripts/ITouchable.h"
#include "Scripts/InputSettings.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routines/Routine.h"

namespace spool {

class CurveTower;
class Line;

/// Which hinge a swipe moves: the touched hinge's parent, the touched hinge, or none.
enum class SwipeTarget { Parent, This, None };

/// One fold hinge. Its object hangs below the bend deformer it moves (a root hinge hangs below
/// a flat part and never moves); its first child is its touch collider, tagged "PivotCollider".
/// Unfolding runs from a strip's tip towards its root: a hinge may move only while no hinge
/// beyond it is folded.
class RotatePivot : public Component, public ITouchable {
public:
    /// A move asks the fold animation for its default shift of the folding part.
    bool useDefault = true;
    /// Shift handed to the fold animation when `useDefault` is false.
    float newTransformShift = -1;
    /// Whether the part beyond the hinge lies flipped over onto its neighbour.
    bool Folded = true;
    /// The bend this hinge animates; found lazily above the hinge.
    Ref<BendDeformer> CompletedBend;
    /// The curve towers whose configurations name this hinge (each tower adds itself).
    std::vector<Ref<CurveTower>> CurveTowers;
    /// Top bound of `Deformer` at set-up; −1 without a deformer. The end top of a re-fold.
    float startTop = -1;
    /// Local Euler z of the hinge at set-up, degrees; the target rotation of a re-fold.
    float startAngle = 0;
    /// Angle of `CompletedBend` just before the last unfold, degrees; the bend target of a re-fold.
    float startBendAngle = 0;
    /// The strip's object: nearest ancestor tagged "Line".
    Ref<Transform> line;
    /// The Line on `line`.
    Ref<Line> lineComponent;
    /// The parent hinge, found lazily and then kept.
    Ref<RotatePivot> parentPivot;

    // The state of one touch on this hinge (used by the touch handling).
    /// The swipe may choose between this hinge and its parent hinge.
    bool moveParent = false;
    /// Touch position at the start of the touch, screen pixels, z = 0.
    Vector3 startTouchPos{0};
    /// This hinge's fold direction during a touch.
    Vector3 myFoldVector{0};
    /// The parent hinge's unfold direction during a touch.
    Vector3 parentUnfoldVector{0};
    /// Screen distance from the touch start to the hinge's bend, pixels.
    float startDistanceToBend = 0;
    /// A touch on this hinge is in progress and may still be swiped.
    bool isTouchStarted = false;
    /// The touch has been resolved.
    bool isTouchEnded = true;
    /// The move already started at touch down; swipes are ignored.
    bool dontSwipe = false;
    /// Copy of the instant-touch setting taken at each touch start.
    bool instantTouch = false;
    /// The hinge that moves when the touch ends.
    Ref<RotatePivot> targetPivot;

    /// Sets the hinge up at creation, unless the scene is the construction scene.
    void Awake() override;
    /// Sets the hinge up on its first frame in the construction scene.
    void Start() override;
    /// Finds the strip, the bend deformer on the parent and the start angle and top.
    void Initialize();

    /// The bend deformer on the hinge's parent object (set up by Initialize); may be nullptr.
    BendDeformer* Deformer() const { return deformer_.get(); }
    void SetDeformer(BendDeformer* bend) { deformer_ = bend; }
    /// `CompletedBend` when set, else the nearest bend above the hinge (not stored).
    BendDeformer* myBend() const;

    /// The hinge's parent object carries a flat part, so the hinge never moves.
    bool IsRootPivot() const;
    /// The hinge may be unfolded now (read by the fold hint).
    bool CanUnfold();
    /// Some tower of `CurveTowers` holds this hinge below the top of its stack.
    bool IsOnStackBottom() const;
    /// Some active hinge in this hinge's subtree, other than itself, is folded.
    bool HasFoldChild() const;
    /// `line`, looked up when empty.
    Transform* GetLine();

    /// First ancestor of `t` (from its parent up) tagged "Line", or nullptr.
    static Transform* FindLine(const Transform* t);
    /// First ancestor of `t` (from its parent up) with a bend deformer, or nullptr.
    static BendDeformer* FindParentBend(const Transform* t);
    /// First ancestor of `t` (from its parent up) with a hinge, or nullptr.
    static RotatePivot* FindParentPivot(const Transform* t);
    /// First active hinge in the subtree of `t` (depth-first, `t` first) other than this one.
    RotatePivot* FindChildPivot(const Transform* t) const;

    /// The strip is active itself, every active hinge under it is unfolded and no tower holds
    /// any of them (true also for a strip without hinges).
    static bool CheckLineWin(const Transform* line);
    /// Hands the strip to its completion request when it is flat and free.
    static void CheckWin(Ref<Transform> line);

    // The touch on a hinge.
    bool OnTouchDown(bool instant) override { return OnTouchStart(instant); }
    void OnTouchMove() override { OnTouchDrag(); }
    void OnTouchUp() override { OnTouchEnd(); }
    /// Takes (true) or refuses (false) a touch and picks the hinge a release would move.
    bool OnTouchStart(bool instant);
    /// Reads a swipe and chooses between this hinge and its parent hinge.
    void OnTouchDrag();
    /// Starts the move of the chosen hinge once per touch.
    void OnTouchEnd();
    /// Resets the per-touch fields.
    void DefaultTouchVars();
    /// The hinge may move now; `externalReaction` also asks for moves left and no fold running.
    bool CanMove(bool externalReaction);
    /// Refusal feedback of a hinge: its part rocks.
    void Shake();
    /// Refusal feedback of a root hinge: the whole strip stretches.
    void StretchShake();
    /// Lets the curve towers of this hinge re-check their strips.
    void OnHide();
    /// The move routine of this hinge: an unfold, or a re-fold of the innermost unfolded hinge.
    Routine StartAnim();
    /// Fades a bend's fold mark in or out.
    Routine ToggleMesh(Ref<MeshRenderer> mesh, bool active, bool secondary);

    /// The angle in degrees between `a` and `b` (0 to 180; 0 when either is near zero), negative
    /// when `up` · (a × b) < 0.
    static float SwipeAngle(const Vector3& a, const Vector3& b, const Vector3& up);
    /// The sector rule: `c` is the angle from the fold vector to the parent's unfold vector, `o`
    /// from the swipe to the parent's unfold vector, `t` from the swipe to the fold-back
    /// direction; `parentSector` and `childSector` are full widths in degrees.
    static SwipeTarget ChooseSwipeTarget(SectorType type, float c, float o, float t, float parentSector,
                                         float childSector);

    void describe(Fields& f) override;

private:
    Ref<BendDeformer> deformer_;
};

}  // namespace spool
