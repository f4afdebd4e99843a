#pragma once
// The palette holder and construction-mode flag every scene with strips carries.
#include <string>
#include <vector>

#include "Scripts/LineColors.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/serialize/IValidated.h"

namespace spool {

class Transform;

/// Holds the strip colour palette (indexed by LineColor) and whether the scene is the
/// construction scene. One per scene; the construction operations of the tools build on it.
class LineCreator : public Component, public IValidated {
public:
    /// The single instance, set when the component is created; empty after a scene reload.
    static Ref<LineCreator> instance;

    /// Construction mode: hinges set themselves up on their first frame instead of at creation.
    bool isInEditor = true;
    /// The template's first children after CreateLine.
    std::vector<Ref<GameObject>> parts = std::vector<Ref<GameObject>>(5);
    /// Folds to keep on each side, 0 to 2.
    int leftFolds = 2;
    int rightFolds = 2;
    /// Colour of the strip made from the template.
    LineColor color = LineColor::Red;
    /// The centre hinge while CutLine runs.
    Ref<Transform> rpChild;
    /// The full strip template: left end, left fold, centre, right fold and right end parts.
    Ref<GameObject> linePrefab;
    /// The palette, indexed by LineColor value; starts with five empty entries.
    std::vector<LineMaterial> materials = std::vector<LineMaterial>(5);

    void Awake() override;

    /// `instance`, looked up in the loaded scenes (and stored) when it is empty; may be nullptr.
    static LineCreator* Instance();
    /// The palette index a colour uses: 0 for a negative colour, otherwise the colour capped at
    /// the last entry; −1 for an empty palette.
    static int PaletteIndex(int color, int paletteSize);
    /// The palette entry of `color`, clamped into the palette; nullptr when the palette is empty.
    const LineMaterial* Entry(int color) const;

    /// Gives a part's renderer the face and back materials of `color` (clamped into the palette).
    void ColorPart(Transform* linePart, int color) const;
    /// Gives the first five children of a strip the face and back materials of the strip's
    /// colour (clamped into the palette like ColorPart).
    void ColorLine(Transform* line) const;

    /// A coloured, named copy of the full template cut down to `leftFolds` and `rightFolds`;
    /// nullptr without a template.
    GameObject* CreateLine();
    /// Removes the parts of the folds not kept, moving the kept ones into place.
    void CutLine(Transform* line);
    /// Removes the bends of the folds not kept.
    void DeleteBends(Transform* line);

    void describe(Fields& f) override;
    std::string Validate() const override;
};

}  // namespace spool
