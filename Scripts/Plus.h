#pragma once
// The fold-extension handle beyond each end of a strip under construction.
#include <vector>

#include "Scripts/ITouchable.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace spool {

class BendDeformer;
class ControlPoint;
class Deformable;
class LevelCreator;
class Line;
class Material;

/// A touch adds a part at this end of the strip with a fold (a bend that can fold it back over
/// its neighbour) and that fold's editing handle, and moves the handle out to the new end. At
/// most two folds per side.
class Plus : public Component, public ITouchable {
public:
    bool left = true;
    Ref<Plus> anotherPlus;
    Ref<LevelCreator> levelCreator;
    Ref<Line> line;
    /// The outermost part added on this side.
    Ref<GameObject> lastPart;
    /// The handle's material before it was greyed out.
    std::shared_ptr<Material> standartMaterial;
    /// Shown once the side has two folds.
    std::shared_ptr<Material> deactivatedMaterial;
    /// Editing handle template.
    Ref<GameObject> controlPoint;
    /// Bend pair templates for a left and a right handle.
    Ref<GameObject> leftBend;
    Ref<GameObject> rightBend;
    /// Entry 0 folds the first added part, entry 1 the second.
    std::vector<Ref<BendDeformer>> MyBends;
    std::vector<Ref<ControlPoint>> MyPoints = std::vector<Ref<ControlPoint>>(2);
    std::vector<Ref<Deformable>> MyParts = std::vector<Ref<Deformable>>(2);
    /// The handle's own mesh, bent together with the folds.
    Ref<Deformable> myDeformable;
    int FoldsAmount = 0;
    Vector3 oldPos{0};

    void Start() override;
    bool OnTouchDown(bool instant) override;

    /// Adds a fold at this end (a routine: the editing handle appears two frames later).
    Routine CreateNewPart();
    /// Makes the editing handle of the newest fold.
    Routine CreatePoint(Ref<GameObject> linePart);
    /// Follows a length change of the part edited by `point` by `sign` units.
    Routine ShiftPos(Ref<ControlPoint> point, int sign);
    /// The world mean of the vertices of the handle's mesh collider.
    Vector3 CalculateCenter() const;
    /// Removes the bends this side does not use and sizes the colliders of those it does.
    void Clean();

    /// The warning a touch on a side that already has two folds logs.
    static constexpr const char* kMaximumWarning = "2 Folds is maximum on each side";

    void describe(Fields& f) override;

private:
    /// Reshapes the centre part for this side's first fold.
    void ReshapeRootForFirstFold();
    /// Adds `bend` as an active deformer to `part`.
    static void AddBend(Deformable* part, BendDeformer* bend);
};

}  // namespace spool
