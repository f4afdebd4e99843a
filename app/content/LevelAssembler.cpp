#include "app/content/LevelAssembler.h"

#include <cmath>
#include <map>

#include "Scripts/ControlPoint.h"
#include "Scripts/LevelCreator.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Plus.h"
#include "Scripts/RotatePivot.h"
#include "app/content/ConstructionKit.h"
#include "app/content/PartMeshes.h"
#include "app/content/TowerBuilder.h"
#include "app/content/TutorialBuilder.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/serialize/Instantiate.h"

namespace spool {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kFrame = 1.0f / 60;
/// Frames a handle's routines need: the editing handle appears two frames after a touch.
constexpr int kFramesPerTouch = 3;

/// A built strip's hinges and parts by the names level sources use ("centre", "right0", ...).
struct StripPlaces {
    std::map<std::string, Ref<GameObject>> hinges;
    std::map<std::string, Ref<GameObject>> parts;
};

/// One side of a strip being built, with its source.
struct Side {
    Plus* plus = nullptr;  // removed when the strip is completed
    const std::vector<FoldSpec>* folds = nullptr;
    std::string name;
    /// The fold parts, nearest the centre first, kept past the handle's removal.
    std::vector<Ref<Deformable>> parts;
};

void Frames(Runtime& rt, int n) {
    for (int i = 0; i < n; ++i) rt.Step(kFrame);
}

float SumFrom(const std::vector<FoldSpec>& folds, size_t first) {
    float sum = 0;
    for (size_t i = first; i < folds.size(); ++i) sum += static_cast<float>(folds[i].length);
    return sum;
}

/// Turns a fold's crease by `turn` with its editing handle, as a drag round the bend would,
/// keeping the crease where it lies and the nested fold where it was laid out.
void TurnCrease(ControlPoint& point, float turn) {
    Transform* bend = point.controlledBend->transform();
    auto* deformer = bend->GetComponent<BendDeformer>();
    Transform* axis = deformer ? deformer->Axis() : nullptr;
    if (!axis) return;
    const Vector3 crease = axis->position();
    std::vector<std::pair<Transform*, Vector3>> nested;
    if (auto* hinge = bend->GetComponentInChildren<RotatePivot>(true);
        hinge && hinge->transform()->childCount() > 0) {
        Transform* collider = hinge->transform()->GetChild(0);
        for (int i = 0; i < collider->childCount(); ++i)
            nested.emplace_back(collider->GetChild(i), collider->GetChild(i)->position());
    }
    point.RotateBend({0, -turn, 0});
    bend->SetPosition(bend->position() + (crease - axis->position()));
    for (const auto& [t, p] : nested) t->SetPosition(p);
}

/// Moves a bend onto its crease (its axis) while everything under it keeps its place: the
/// hinge measures a swipe from its bend, so in play the bend stands where the strip folds.
void CentreOnCrease(BendDeformer& bend) {
    Transform* axis = bend.Axis();
    Transform* t = bend.transform();
    if (!axis || axis == t) return;
    std::vector<std::pair<Transform*, Vector3>> children;
    for (int i = 0; i < t->childCount(); ++i)
        children.emplace_back(t->GetChild(i), t->GetChild(i)->position());
    t->SetPosition(axis->position());
    for (const auto& [child, p] : children) child->SetPosition(p);
}

/// The angle of a bend's crease from a part's y axis, in whole degrees within (−90, 90].
int CreaseDegrees(BendDeformer& bend, const Transform& part) {
    const Vector3 along = part.InverseTransformDirection(bend.transform()->forward());
    float degrees = std::atan2(along.x, along.y) / kDegrees;
    if (degrees > 90) degrees -= 180;
    if (degrees <= -90) degrees += 180;
    return static_cast<int>(std::lround(degrees));
}

/// The end between two parts at fold `k` of a side: a straight join, or a turned crease with
/// its angle in `part`'s space (the strip still lies flat, so every crease is where it folds).
PartEnd JoinAt(const std::vector<FoldSpec>& folds, const std::vector<Ref<BendDeformer>>& bends, size_t k,
               const Transform& part) {
    if (k >= folds.size() || k >= bends.size() || !bends[k] || folds[k].turn == 0) return {PartEnd::Kind::Join, 0};
    const int degrees = CreaseDegrees(*bends[k], part);
    return degrees == 0 ? PartEnd{PartEnd::Kind::Join, 0} : PartEnd{PartEnd::Kind::Crease, degrees};
}

void SetShape(Deformable* part, const PartShape& shape) {
    if (!part) return;
    auto* filter = part->GetComponent<MeshFilter>();
    const auto* base = part->GetComponent<LineBase>();
    if (!filter || !base) return;
    if (auto mesh = AssetLibrary::Global().Find<Mesh>(PartMeshes::NameOf(base->length, shape)))
        part->ChangeMesh(std::move(mesh));
}

/// Gives every part the mesh of its ends: the strip's two free ends rounded, the joins between
/// parts straight and open (the neighbour continues the surface), a turned crease's join with
/// the grid along the crease. Parts on the right run from the root outwards, on the left
/// towards it.
void ShapeParts(Line& line, const std::vector<std::pair<Side, std::vector<Ref<BendDeformer>>>>& sides) {
    Deformable* root = line.Root ? line.Root->GetComponent<Deformable>() : nullptr;
    if (!root) return;
    PartShape rootShape;
    for (const auto& [side, bends] : sides) {
        const bool right = side.name == "right";
        const auto& folds = *side.folds;
        const PartEnd rootEnd = folds.empty() ? PartEnd{PartEnd::Kind::Round, 0}
                                              : JoinAt(folds, bends, 0, *root->transform());
        (right ? rootShape.end : rootShape.start) = rootEnd;
        for (size_t k = 0; k < side.parts.size() && k < folds.size(); ++k) {
            Deformable* part = side.parts[k].get();
            if (!part) continue;
            const PartEnd inner = JoinAt(folds, bends, k, *part->transform());
            const PartEnd outer = k + 1 < folds.size() ? JoinAt(folds, bends, k + 1, *part->transform())
                                                       : PartEnd{PartEnd::Kind::Round, 0};
            SetShape(part, right ? PartShape{inner, outer} : PartShape{outer, inner});
        }
    }
    SetShape(root, rootShape);
}

/// The strip folded for play: every bend at 180°, every fold hinge at 180° rolling out what
/// lies beyond it, a turned crease also bending its inner neighbour, the peel-off curve at the
/// strip's left end.
void FoldForPlay(Line& line, const StripSpec& spec,
                 const std::vector<std::pair<Side, std::vector<Ref<BendDeformer>>>>& sides) {
    ShapeParts(line, sides);
    for (BendDeformer* bend : line.GetComponentsInChildren<BendDeformer>(true)) {
        CentreOnCrease(*bend);
        bend->angle = 180;
    }
    Deformable* centre = line.Root ? line.Root->GetComponent<Deformable>() : nullptr;
    for (const auto& [side, bends] : sides) {
        const auto& folds = *side.folds;
        Deformable* neighbour = centre;
        for (size_t k = 0; k < folds.size() && k < bends.size(); ++k) {
            BendDeformer* bend = bends[k].get();
            if (!bend) continue;
            if (folds[k].turn != 0 && neighbour) neighbour->AddDeformer(bend, true);
            if (auto* hinge = bend->GetComponentInChildren<RotatePivot>(true)) {
                hinge->useDefault = false;
                hinge->newTransformShift = LevelAssembler::ShiftFor(SumFrom(folds, k), folds[k].turn);
                const Vector3 e = hinge->transform()->localEulerAngles();
                hinge->transform()->SetLocalEulerAngles({e.x, e.y, 180});
            }
            neighbour = k < side.parts.size() ? side.parts[k].get() : nullptr;
        }
    }
    // The stored form names each part after its place ("Root", "PartR0", "PartL1"), so a
    // level file reads like its source; the editing names are for the construction scene.
    if (line.Root) line.Root->name = "Root";
    for (const auto& [side, bends] : sides)
        for (size_t k = 0; k < side.parts.size(); ++k)
            if (side.parts[k])
                side.parts[k]->gameObject()->name =
                    std::string("Part") + (side.name == "right" ? "R" : "L") + std::to_string(k);
    for (Deformable* part : line.GetComponentsInChildren<Deformable>(true))
        part->cullingMode = CullingMode::AlwaysUpdate;
    if (auto* peel = line.GetComponentInChildren<CurveDisplaceDeformer>(true)) {
        peel->transform()->SetLocalPosition({-SumFrom(spec.left, 0) - 4, 0, 0});
        line.peelOffCurve = peel->transform();
    }
    line.fullLength = static_cast<float>(spec.centre) + SumFrom(spec.left, 0) + SumFrom(spec.right, 0);
}

std::string CheckLength(int length, const std::string& field) {
    if (length < 1 || length > LevelSources::kMaxLength)
        return field + ": must be 1 to " + std::to_string(LevelSources::kMaxLength) + ", got " +
               std::to_string(length);
    return {};
}

/// What the tools cannot build: the same limits a level source is read with.
std::string CheckStrip(const StripSpec& spec) {
    if (auto e = CheckLength(spec.centre, "centre"); !e.empty()) return e;
    for (const auto& [folds, side] : {std::pair{&spec.right, "right"}, std::pair{&spec.left, "left"}}) {
        if (folds->size() > 2)
            return std::string(side) + ": must hold 0 to 2 entries, has " + std::to_string(folds->size());
        for (size_t i = 0; i < folds->size(); ++i) {
            const std::string field = std::string(side) + "[" + std::to_string(i) + "]";
            if (auto e = CheckLength((*folds)[i].length, field + ".length"); !e.empty()) return e;
            if (!(std::fabs((*folds)[i].turn) < 90))
                return field + ".turn: a crease turns less than 90 degrees";
        }
    }
    return {};
}

class Assembly {
public:
    Assembly() { kit_ = ConstructionKit::Build(); }

    std::unique_ptr<GameObject> Build(const LevelSource& source, std::string& error) {
        GameObject* root = GameObject::Create(source.name);
        auto* main = root->AddComponent<MainLevel>();
        main->challenge = source.challenge;
        main->Levels.clear();
        for (size_t i = 0; i < source.innerLevels.size(); ++i) {
            const InnerLevelSpec& inner = source.innerLevels[i];
            GameObject* innerRoot = GameObject::Create("Level " + std::to_string(i + 1), root->transform());
            const std::string where = source.name + ": innerLevels[" + std::to_string(i) + "].";
            if (!BuildInner(inner, *innerRoot, where, error)) return nullptr;
            main->Levels.push_back({innerRoot, inner.moves});
        }
        if (std::string e = main->Validate(); !e.empty()) {
            error = source.name + ": " + e;
            return nullptr;
        }
        return CopyDetached(*root);
    }

private:
    Line* MakeStrip(const StripSpec& spec, StripPlaces& places) {
        Line* line = LevelAssembler::MakeStrip(*kit_.levelCreator, spec, [this](int n) { Frames(rt_, n); });
        if (!line) return nullptr;
        std::vector<std::pair<Side, std::vector<Ref<BendDeformer>>>> sides;
        for (bool right : {true, false}) {
            Side side{(right ? line->RightPlus : line->LeftPlus)->GetComponent<Plus>(),
                      right ? &spec.right : &spec.left,
                      right ? "right" : "left",
                      {}};
            std::vector<Ref<BendDeformer>> bends(side.plus->MyBends.begin(), side.plus->MyBends.end());
            side.parts = side.plus->MyParts;
            for (size_t k = 0; k < side.folds->size(); ++k) {
                const std::string name = side.name + std::to_string(k);
                places.parts[name] = side.parts[k] ? side.parts[k]->gameObject() : nullptr;
                RotatePivot* hinge = bends[k] ? bends[k]->GetComponentInChildren<RotatePivot>(true) : nullptr;
                places.hinges[name] = hinge ? hinge->gameObject() : nullptr;
            }
            sides.push_back({side, std::move(bends)});
        }
        places.parts["centre"] = line->Root;
        RotatePivot* rootHinge = line->Root->GetComponentInChildren<RotatePivot>(true);
        places.hinges["centre"] = rootHinge ? rootHinge->gameObject() : nullptr;
        pending_.push_back({line, &spec, std::move(sides)});
        return line;
    }

    bool BuildInner(const InnerLevelSpec& inner, GameObject& innerRoot, const std::string& where,
                    std::string& error) {
        LevelCreator& creator = *kit_.levelCreator;
        creator.allLines.clear();
        pending_.clear();
        std::vector<StripPlaces> places(inner.strips.size());
        for (size_t s = 0; s < inner.strips.size(); ++s) {
            if (std::string e = CheckStrip(inner.strips[s]); !e.empty()) {
                error = where + "strips[" + std::to_string(s) + "]." + e;
                return false;
            }
            if (!MakeStrip(inner.strips[s], places[s])) {
                error = where + "strips[" + std::to_string(s) + "]: the construction tools could not make it";
                return false;
            }
        }
        creator.CompleteAllLines();
        int pivots = 0;
        for (const Pending& p : pending_)
            pivots =
                std::max(pivots, static_cast<int>(p.line->GetComponentsInChildren<RotatePivot>(true).size()));
        Frames(rt_, 4 * pivots + 2);  // each strip turns its pivots back four frames apiece
        std::vector<GameObject*> strips;
        for (const Pending& p : pending_) {
            FoldForPlay(*p.line, *p.spec, p.sides);
            p.line->levelCreator = nullptr;
            p.line->hidableObjects.clear();
            p.line->isHided = false;
            p.line->transform()->SetParent(innerRoot.transform());
            strips.push_back(p.line->gameObject());
        }
        auto find = [&](int strip, const std::string& place, bool hinge) -> GameObject* {
            const auto& table =
                hinge ? places[static_cast<size_t>(strip)].hinges : places[static_cast<size_t>(strip)].parts;
            auto it = table.find(place);
            return it == table.end() ? nullptr : it->second.get();
        };
        for (size_t t = 0; t < inner.towers.size(); ++t) {
            if (std::string e = TowerBuilder::Build(inner.towers[t], innerRoot, strips, find); !e.empty()) {
                error = where + "towers[" + std::to_string(t) + "]." + e;
                return false;
            }
        }
        if (inner.tutorial.empty()) return true;
        std::vector<GameObject*> tutorialHinges;
        for (const TutorialStepSpec& step : inner.tutorial) tutorialHinges.push_back(find(step.strip, step.hinge, true));
        if (std::string e = TutorialBuilder::Build(innerRoot, tutorialHinges); !e.empty()) {
            error = where + e;
            return false;
        }
        return true;
    }

    struct Pending {
        Line* line;
        const StripSpec* spec;
        std::vector<std::pair<Side, std::vector<Ref<BendDeformer>>>> sides;
    };

    Runtime rt_;
    ConstructionKitObjects kit_;
    std::vector<Pending> pending_;
};

}  // namespace

Line* LevelAssembler::MakeStrip(LevelCreator& creator, const StripSpec& spec,
                                const std::function<void(int)>& frames) {
    creator.length = spec.centre;
    creator.lineColor = spec.color;
    creator.partType = PartType::TwoEnded;
    Line* line = creator.CreateLine();
    if (!line) return nullptr;
    frames(1);  // the handles set themselves up on their first frame
    for (bool right : {true, false}) {
        Plus* plus = (right ? line->RightPlus : line->LeftPlus)->GetComponent<Plus>();
        const auto& folds = right ? spec.right : spec.left;
        for (const FoldSpec& fold : folds) {
            creator.length = fold.length;
            plus->OnTouchDown(false);
            frames(kFramesPerTouch);
        }
        for (size_t k = 0; k < folds.size(); ++k)
            if (folds[k].turn != 0 && plus->MyPoints[k]) TurnCrease(*plus->MyPoints[k], folds[k].turn);
    }
    for (ControlPoint* point : line->GetComponentsInChildren<ControlPoint>(true))
        if (point->rotateLine && spec.angle != 0) point->RotateBend({0, 0, spec.angle});
    line->transform()->SetPosition(spec.position);
    return line;
}

float LevelAssembler::ShiftFor(float lengthBeyond, float turn) {
    const float b = std::fabs(turn) * kDegrees;
    return lengthBeyond * std::cos(b) + 0.5f * std::sin(b);
}

std::unique_ptr<GameObject> LevelAssembler::Build(const LevelSource& level, std::string& error) {
    Assembly assembly;
    return assembly.Build(level, error);
}

}  // namespace spool
