#pragma once
// A tape strip: a chain of flat parts joined by fold hinges, with what the game needs of it
// while it lies on the board and when it completes.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Scripts/LineBase.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"

namespace spool {

class Plus;
class Reel;
class RotatePivot;
struct CompleteData;

/// The strip component on a strip's object (tagged "Line", named after its colour). Its parts
/// are LineBase objects in its subtree; the first part is `Root`.
class Line : public LineBase {
public:
    /// The construction tool that made the strip (a LevelCreator); construction only.
    Ref<Component> levelCreator;
    /// The strip's first part; its local x scale scales the whole strip's length.
    Ref<GameObject> Root;
    /// Length of the whole strip before the Root scale, world units; at level build the sum of
    /// the numbers in its part mesh names.
    float fullLength = 5;
    /// Set when the strip flies to the reel: its world z turn is nearer 90° than 270°.
    bool reverseAngle = false;
    /// The curve-displace deformer that lifts the strip off the board when it completes.
    Ref<Transform> peelOffCurve;
    /// The reel the strip winds onto.
    Ref<Reel> reel;
    /// The fold-extension handles at the strip's two ends (construction only).
    Ref<GameObject> LeftPlus;
    Ref<GameObject> RightPlus;
    /// Construction handles shown and hidden together.
    std::vector<Ref<GameObject>> hidableObjects;
    /// Whether the construction handles are shown.
    bool isHided = false;
    /// The strip has begun to peel off; it never completes again and its hinges refuse moves.
    bool peeled = false;
    /// The strip's own entry for the completion queue, made the first time it has to wait.
    std::shared_ptr<CompleteData> thisData;

    /// Re-colours every part from the palette with the strip's colour and renames the strip.
    void UpdateColor();
    /// The strip is active, every active hinge under it is unfolded and no tower holds one.
    bool FullCheckComplete() const;
    /// The completion request, started on the animation coordinator after a fold ends: hands a
    /// complete strip to the completion sequence, or queues it while the stage is busy.
    Routine Complete();
    /// Switches off the fold marks: the renderers of the active bend deformers under the strip.
    void HideFoldMarks();

    /// Sum of every maximal run of decimal digits in `meshName` ("Part12v2" gives 14); a run
    /// too long for a 32-bit integer adds nothing and logs a warning.
    static std::int64_t DigitRunSum(std::string_view meshName);
    /// Sum of DigitRunSum over the source mesh names of the deformable parts under the strip.
    float PartMeshLength() const;
    /// Whether `o` and every object between it and this strip are switched on themselves.
    bool SwitchedOnBelowStrip(const GameObject& o) const;

    // Construction members: used by the construction tools while a strip is being built.

    /// Attaches the handles to a new strip whose centre part `root` is `length` long.
    void OnCreate(const GameObject& plusPrefab, int length, GameObject* root,
                  const GameObject& movePointPrefab);
    /// Shows (true) or hides the handles; does nothing when they are already in that state.
    void SetControl(bool enable);
    /// Shows this strip's handles and hides every other strip's of the same creator.
    void ShowControl();
    void HideControl();
    /// Turns an edited strip into its playable form: handles gone, hinge colliders on and
    /// sized, outer parts in their final shapes, hinges turned back into the strip's plane.
    void CompleteLine();
    /// Centres the hinge colliders of each side's fold parts over those parts.
    void SetColliderPos(Plus* left, Plus* right);
    /// Runs GiveAngle on each pivot in turn, skipping removed ones.
    Routine SetPivotAngles(std::vector<Ref<RotatePivot>> pivots);
    /// Takes the pivot's turn about its own y away while its collider keeps its world place.
    Routine GiveAngle(Ref<RotatePivot> pivot);

    void describe(Fields& f) override;

private:
    /// Removes the strip's own entry from the completion queue, if it is there.
    void LeaveQueue();
    /// Appends the strip's own entry (made once) to the completion queue unless it is there.
    void JoinQueue();
    /// A completion, an animation or a fold owns the stage.
    static bool StageIsBusy();
};

}  // namespace spool
