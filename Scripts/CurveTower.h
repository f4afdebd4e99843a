#pragma once
// A board obstacle that holds the hinges of the strips passing through it as a stack.
#include <functional>
#include <vector>

#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"

namespace spool {

class Deformable;
class RotatePivot;

/// One strip a tower can hold: its hinge at the tower, the tower curve of that strip and the
/// part passing through the tower.
struct PartConfig {
    /// The hinge of the strip at the tower.
    Ref<RotatePivot> rotatePivot;
    /// The curve-displace deformer of this strip at the tower; the tower switches its object.
    Ref<CurveDisplaceDeformer> curve;
    /// The strip part passing through the tower ("Assign if configs >= 3").
    Ref<GameObject> LinePart;
    void describe(Fields& f);
};

/// A curve tower: only the hinge at the top of its stack may move. Carries a box trigger; hinge
/// colliders entering it push their hinge on top of the stack, leaving it takes the hinge out,
/// and the tower curves follow every change.
class CurveTower : public Component {
public:
    /// Hinge objects passing through the tower at the start, topmost first.
    std::vector<Ref<GameObject>> linesHierarchy = std::vector<Ref<GameObject>>(2);
    /// The current stack of hinge objects, topmost first; built from `linesHierarchy` at creation.
    std::vector<Ref<GameObject>> LinesList;
    /// The strips the tower can hold.
    std::vector<PartConfig> configs = std::vector<PartConfig>(2);
    /// `configs` has more than two entries (set at creation).
    bool threePlus = false;

    /// Builds the stack, curves it and registers the tower with every configured hinge.
    void Awake() override;
    /// A hinge collider came in: its hinge goes on top of the stack.
    void OnTriggerEnter(Collider& other) override;
    /// A hinge collider went out: its hinge leaves the stack and the strips below are re-checked.
    void OnTriggerExit(Collider& other) override;

    /// The stack is empty, `obj` is not in it, or `obj` is its top.
    bool CanFold(const GameObject* obj) const;
    /// Hands the strip of every hinge in the stack, top first, to its completion test.
    void CheckWins();
    /// Some entry of `configs` names a hinge on `obj`.
    bool IsPivotInConfig(const GameObject* obj) const;
    /// The object of the curve of the first entry naming the hinge on `hinge`, or nullptr.
    GameObject* GetCurve(const GameObject* hinge) const;
    /// With three or more entries: the part of the first entry naming the hinge on `hinge`.
    GameObject* GetPart(const GameObject* hinge) const;
    /// Switches the tower curves on and off to match the stack.
    void CurvePartThree();
    /// Waits while an animation runs, then runs `action`.
    Routine WaitCurve(std::function<void()> action);

    /// Editor set-up: fills `configs` and `linesHierarchy` from the hinge colliders inside the
    /// tower's box, top of the overlap order first, and names hinges and curves after their strip.
    void AssignConfigs();
    /// Editor set-up: moves the first entry of `configs` to the end.
    void ShiftElements();

    void describe(Fields& f) override;

private:
    /// The hinge object behind a collider that may enter the stack, or nullptr.
    static GameObject* HingeOf(Collider& other);
    bool InStack(const GameObject* hinge) const;
    const PartConfig* ConfigOf(const GameObject* hinge) const;
    std::vector<CurveDisplaceDeformer*> Curves() const;
    void CurveConfiguredParts(const std::vector<CurveDisplaceDeformer*>& curves);
    void CurveLastHinge(const std::vector<CurveDisplaceDeformer*>& curves);
    void CurveStack(const std::vector<CurveDisplaceDeformer*>& curves);
    static Deformable* DeformableOf(GameObject* part);
};

}  // namespace spool
