#pragma once
// The construction tool that assembles strips from single parts of a catalogue and completes
// them into the form levels store.
#include <string>
#include <vector>

#include "Scripts/LineColors.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace spool {

class Line;
class Transform;

/// Builds a strip from a centre part, its hinge and its editing handles, makes the extra parts
/// the fold-extension handles ask for, reshapes and colours parts and completes every strip.
/// The part catalogue is the children of `fullModel`: `typesAmount` equal groups in PartType
/// order, each ordered by length starting at `idShift`.
class LevelCreator : public Component {
public:
    Ref<GameObject> movePointPrefab;
    Ref<GameObject> finalDeformersPrefab;
    Ref<GameObject> rotatePivotPrefab;
    Ref<GameObject> plusPrefab;
    /// Not used by the construction operations.
    Ref<GameObject> reelPrefab;
    Ref<GameObject> fullModel;
    /// Length of new parts, 1 to 8.
    int length = 1;
    /// Shape of the centre part of a new strip.
    PartType partType = PartType::TwoEnded;
    /// Colour of a new strip.
    LineColor lineColor = LineColor::Red;
    /// Not used by the construction operations.
    std::vector<LineMaterial> materials = std::vector<LineMaterial>(5);
    int typesAmount = 4;
    int idShift = 1;
    /// Every strip this creator has made.
    std::vector<Ref<Line>> allLines;

    void CreateColoredLine(LineColor color);
    /// The length of new parts, kept to 1 to 8 (a panel button).
    void SetLength(int newLength);
    /// A new strip of `length` and `lineColor` at the origin, showing its handles; nullptr when a
    /// template is missing (logged).
    Line* CreateLine();
    /// A new part of `color`; `type` < 0 means `partType`. The caller places it.
    GameObject* CreatePart(LineColor color, int type);
    /// The catalogue template of `type` and the current `length`, or nullptr when the catalogue
    /// has no such child.
    GameObject* GetPart(int type) const;
    /// Gives a part another shape (`newType` < 0 keeps it) and, for 1 ≤ newLength ≤ 8, another
    /// length's mesh. The part's stored length is left to the caller.
    void ReplacePart(GameObject* linePart, int newType, int newLength);
    /// The part's face and back from the palette, the colour clamped into it.
    void ColorPart(GameObject* linePart, int color) const;
    /// Hides the handles of every strip but `exclude`.
    void HideControl(const Line* exclude);
    void CompleteAllLines();

    /// The catalogue index of `type` and `length` for a catalogue of `children` templates.
    static int CatalogueIndex(int children, int typesAmount, int idShift, int type, int length);

    void describe(Fields& f) override;
};

}  // namespace spool
