#include "app/edit/EditorLevel.h"

#include <algorithm>
#include <cmath>

#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/Plus.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Transform.h"

namespace spool {

namespace {

float Rounded(float v, float step) {
    const float r = std::round(v / step) * step;
    return r == 0 ? 0.0f : r;
}

/// The turn of a fold's crease: how far its bend has turned about its own y from the straight
/// frame of its side (x along the strip outwards), in degrees, −90 to 90.
float CreaseTurn(const BendDeformer* bend, const Transform& strip, bool right) {
    if (!bend) return 0;
    const Vector3 along = strip.InverseTransformDirection(bend->transform()->right());
    const float outwards = right ? along.x : -along.x;
    const float sideways = right ? along.y : -along.y;
    // The editing handle turns a crease by −β about the bend's own y (−z, towards the camera),
    // which swings the bend's x by β towards the strip's +y on the right and −y on the left.
    return Rounded(std::atan2(sideways, outwards) * 57.29578f, 0.5f);
}

/// The strip's fold parts on one side, nearest the centre first, with the bend of each.
std::vector<std::pair<const LineBase*, const BendDeformer*>> SideParts(const Line& line, bool right) {
    std::vector<std::pair<const LineBase*, const BendDeformer*>> out;
    const Transform* strip = line.transform();
    const float centre = static_cast<float>(line.length);
    for (const LineBase* part : line.GetComponentsInChildren<LineBase>(true)) {
        if (part == &line || part->gameObject() == line.Root.get() || part->transform()->parent() != strip)
            continue;
        const float x = part->transform()->localPosition().x;
        if ((x >= centre - 0.5f) != right) continue;
        const auto* deformable = part->GetComponent<Deformable>();
        const BendDeformer* bend = nullptr;
        if (deformable)
            for (const auto& element : deformable->deformerElements)
                if (auto* b = dynamic_cast<const BendDeformer*>(element.component.get())) bend = b;
        out.emplace_back(part, bend);
    }
    std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        const float xa = a.first->transform()->localPosition().x,
                    xb = b.first->transform()->localPosition().x;
        return right ? xa < xb : xa > xb;
    });
    return out;
}

}  // namespace

StripSpec EditorLevel::StripOf(const Line& line) {
    StripSpec spec;
    spec.color = line.MyColor;
    spec.centre = line.length;
    for (bool right : {true, false}) {
        auto& folds = right ? spec.right : spec.left;
        for (const auto& [part, bend] : SideParts(line, right))
            folds.push_back({part->length, CreaseTurn(bend, *line.transform(), right)});
    }
    const Vector3 p = line.transform()->localPosition();
    spec.position = {Rounded(p.x, 0.01f), Rounded(p.y, 0.01f), 0};
    float angle = line.transform()->localEulerAngles().z;
    if (angle > 180) angle -= 360;
    spec.angle = Rounded(angle, 0.5f);
    return spec;
}

LevelSource EditorLevel::Read(const LevelCreator& creator, const std::string& name, int moves) {
    LevelSource level;
    level.name = name;
    InnerLevelSpec inner;
    inner.moves = moves;
    for (const Ref<Line>& line : creator.allLines)
        if (line) inner.strips.push_back(StripOf(*line));
    level.innerLevels.push_back(std::move(inner));
    return level;
}

std::string EditorLevel::Uncompleted(const LevelCreator& creator) {
    std::string names;
    for (const Ref<Line>& line : creator.allLines)
        if (line && line->GetComponentInChildren<Plus>(true))
            names += (names.empty() ? "" : ", ") + line->gameObject()->name;
    return names;
}

}  // namespace spool
