#pragma once
// A board obstacle that holds the hinges of the strips passing through it as a stack.
#include <vector>

#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace spool {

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

/// A curve tower: only the hinge at the top of its stack may move. Carries a box trigger.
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

    /// Builds the stack and registers the tower with every configured hinge.
    void Awake() override;
    /// The stack is empty, `obj` is not in it, or `obj` is its top.
    bool CanFold(const GameObject* obj) const;
    /// Some entry of `configs` names a hinge on `obj`.
    bool IsPivotInConfig(const GameObject* obj) const;

    void describe(Fields& f) override;
};

}  // namespace spool
