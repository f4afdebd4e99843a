/*
 * Keeps the hinges inside a tower as a stack with index 0 on top and switches the tower's curves
 * to match. Awake copies the serialized order into LinesList; once the game has started, trigger
 * events insert and erase hinges there and lead to CurvePartThree, at once or after a running
 * animation. The look-ups go through `configs`, which links a hinge to its curve and part.
 * AssignConfigs and ShiftElements only prepare the serialized data and leave LinesList alone.
 */
#include "Scripts/CurveTower.h"

#include <algorithm>
#include <set>

#include "Scripts/Anim.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/RotatePivot.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

namespace {

// Having no controller counts as not started; until the start, trigger events leave the stack as
// Awake built it.
bool GameStarted() {
    LevelsController* controller = LevelsController::instance.get();
    return controller && controller->IsGameStarted;
}

void SwitchObject(GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

/// Bend deformers on `t` and all of its ancestors.
int BendsUpFrom(const Transform* t) {
    // The count includes `t` itself, which is why AssignConfigs subtracts one.
    int bends = 0;
    for (; t; t = t->parent()) bends += static_cast<int>(t->GetComponents<BendDeformer>().size());
    return bends;
}

}  // namespace

void PartConfig::describe(Fields& f) {
    f("rotatePivot", rotatePivot);
    f("curve", curve);
    f("LinePart", LinePart);
}

// threePlus must be set before CurvePartThree, which branches on it. A hinge that already lists
// this tower is skipped, so two entries naming the same hinge register the tower once.
void CurveTower::Awake() {
    threePlus = configs.size() > 2;
    LinesList = linesHierarchy;
    if (LinesList.size() >= 2) CurvePartThree();
    for (const PartConfig& config : configs) {
        RotatePivot* hinge = config.rotatePivot.get();
        if (!hinge) continue;
        auto& towers = hinge->CurveTowers;
        if (std::find(towers.begin(), towers.end(), Ref<CurveTower>(this)) == towers.end())
            towers.push_back(this);
    }
}

// ---------------------------------------------------------------------------------------------
// The stack

GameObject* CurveTower::HingeOf(Collider& other) {
    // Hinge colliders keep their tag on the board and get "TriggerCurveTower" on the way to the
    // reel; both must still reach the tower, nothing else may.
    GameObject* collider = other.gameObject();
    if (!collider->CompareTag("PivotCollider") && !collider->CompareTag("TriggerCurveTower")) return nullptr;
    return collider->parentObject();
}

// A hinge already held, or one that no entry of `configs` names, changes nothing. A new one goes
// to index 0, because CanFold and the curve methods read the front as the top: with [A, B] held, C
// entering gives [C, A, B].
void CurveTower::OnTriggerEnter(Collider& other) {
    if (!GameStarted()) return;
    GameObject* hinge = HingeOf(other);
    if (!hinge || InStack(hinge) || !IsPivotInConfig(hinge)) return;
    LinesList.insert(LinesList.begin(), Ref<GameObject>(hinge));
    CurvePartThree();
}

// Takes the hinge out from any depth: [A, B, C] without B becomes [A, C]. CheckWins then walks the
// shortened stack, so the strip that left is not tested here.
void CurveTower::OnTriggerExit(Collider& other) {
    if (!GameStarted()) return;
    GameObject* hinge = HingeOf(other);
    if (!hinge || !InStack(hinge)) return;
    std::erase_if(LinesList, [hinge](const Ref<GameObject>& h) { return h.get() == hinge; });
    // Curves must not jump under a strip that is still folding or flying; the strips' win
    // checks do not wait.
    if (!Anim::isAnimated)
        CurvePartThree();
    else
        StartCoroutine(WaitCurve([this] { CurvePartThree(); }));
    CheckWins();
}

bool CurveTower::InStack(const GameObject* hinge) const {
    return std::any_of(LinesList.begin(), LinesList.end(),
                       [hinge](const Ref<GameObject>& h) { return h.get() == hinge; });
}

// Only the position in the stack counts: with [A, B] held, A may fold, B may not, and a hinge C
// outside the stack may.
bool CurveTower::CanFold(const GameObject* obj) const {
    if (LinesList.empty()) return true;
    auto it = std::find_if(LinesList.begin(), LinesList.end(),
                           [obj](const Ref<GameObject>& h) { return h.get() == obj; });
    return it == LinesList.end() || it == LinesList.begin();
}

void CurveTower::CheckWins() {
    // A copy: a completion may change the stack while it is walked.
    const std::vector<Ref<GameObject>> stack = LinesList;
    for (const Ref<GameObject>& entry : stack) {
        GameObject* hinge = entry.get();
        RotatePivot* pivot = hinge ? hinge->GetComponent<RotatePivot>() : nullptr;
        if (pivot) RotatePivot::CheckWin(pivot->line);
    }
}

// ---------------------------------------------------------------------------------------------
// Configuration look-ups

const PartConfig* CurveTower::ConfigOf(const GameObject* hinge) const {
    // Matching is by component, so the hinge object must carry the RotatePivot itself. If two
    // entries name the same hinge, the first one is used.
    RotatePivot* pivot = hinge ? hinge->GetComponent<RotatePivot>() : nullptr;
    if (!pivot) return nullptr;
    for (const PartConfig& config : configs)
        if (config.rotatePivot.get() == pivot) return &config;
    return nullptr;
}

bool CurveTower::IsPivotInConfig(const GameObject* obj) const {
    for (const PartConfig& config : configs)
        if (config.rotatePivot && config.rotatePivot->gameObject() == obj) return true;
    return false;
}

GameObject* CurveTower::GetCurve(const GameObject* hinge) const {
    const PartConfig* config = ConfigOf(hinge);
    CurveDisplaceDeformer* curve = config ? config->curve.get() : nullptr;
    return curve ? curve->gameObject() : nullptr;
}

// Towers with one or two entries get nullptr here even if LinePart is set.
GameObject* CurveTower::GetPart(const GameObject* hinge) const {
    if (!threePlus) return nullptr;
    const PartConfig* config = ConfigOf(hinge);
    return config ? config->LinePart.get() : nullptr;
}

Deformable* CurveTower::DeformableOf(GameObject* part) {
    return part ? part->GetComponent<Deformable>() : nullptr;
}

// Holds one pointer per entry in `configs` order; an entry without a curve leaves a nullptr in its
// place.
std::vector<CurveDisplaceDeformer*> CurveTower::Curves() const {
    std::vector<CurveDisplaceDeformer*> curves;
    curves.reserve(configs.size());
    for (const PartConfig& config : configs) curves.push_back(config.curve.get());
    return curves;
}

// ---------------------------------------------------------------------------------------------
// Re-curve

void CurveTower::CurvePartThree() {
    // With three or more entries the order matters: CurveConfiguredParts first sets the parts by
    // stack membership, then the second step adjusts a single part. An empty stack goes to
    // CurveStack, whose loop then has nothing to do.
    const std::vector<CurveDisplaceDeformer*> curves = Curves();
    if (threePlus) CurveConfiguredParts(curves);
    if (LinesList.size() == 1 && threePlus)
        CurveLastHinge(curves);
    else
        CurveStack(curves);
}

void CurveTower::CurveConfiguredParts(const std::vector<CurveDisplaceDeformer*>& curves) {
    // Parts of strips in the stack carry every tower curve; the others carry none. The walk
    // ends at the first entry without a part.
    for (const PartConfig& config : configs) {
        GameObject* part = config.LinePart.get();
        if (!part) break;
        Deformable* deformable = DeformableOf(part);
        if (!deformable) continue;
        LineBase* base = part->GetComponent<LineBase>();
        Deformable* secondary = base ? base->SecondaryPart.get() : nullptr;
        const RotatePivot* pivot = config.rotatePivot.get();
        if (pivot && InStack(pivot->gameObject()))
            deformable->ActivateDeformers(curves, secondary);
        else
            deformable->DeactivateDeformer(curves, secondary);
    }
}

// Runs with exactly one hinge held, so front() is valid. Nothing lies below this strip, so its own
// curve object goes off, and its part receives the full curve list together with that one curve.
void CurveTower::CurveLastHinge(const std::vector<CurveDisplaceDeformer*>& curves) {
    GameObject* hinge = LinesList.front().get();
    GameObject* own = GetCurve(hinge);
    if (!own) return;
    own->SetActive(false);
    if (Deformable* part = DeformableOf(GetPart(hinge)))
        part->ActivateDeformer(curves, own->GetComponent<CurveDisplaceDeformer>());
}

// With [A, B, C] held, A's curve goes off and those of B and C go on; if threePlus is set, C's
// part is then passed to DeactivateDeformer, after CurveConfiguredParts had activated it. With [A,
// B] that last step is skipped.
void CurveTower::CurveStack(const std::vector<CurveDisplaceDeformer*>& curves) {
    // The strip on top lies over the others: its own curve is off, the curves of every strip
    // held below it are on.
    for (size_t i = 0; i < LinesList.size(); ++i) SwitchObject(GetCurve(LinesList[i].get()), i > 0);
    if (threePlus && LinesList.size() >= 3)
        if (Deformable* bottom = DeformableOf(GetPart(LinesList.back().get())))
            bottom->DeactivateDeformer(curves, nullptr);
}

// The flag is tested before the first wait, so an animation that is already over costs no frame.
// The action from OnTriggerExit reads LinesList only when it runs, so stack changes made during
// the wait are included.
Routine CurveTower::WaitCurve(std::function<void()> action) {
    while (Anim::isAnimated) co_await NextFrame{};
    action();
}

// ---------------------------------------------------------------------------------------------
// Editor set-up

void CurveTower::AssignConfigs() {
    auto* box = GetComponent<BoxCollider>();
    if (!box) {
        Log::Warning(Log::Format("CurveTower: \"{0}\" has no box collider to collect hinges with",
                                 gameObject()->name));
        return;
    }
    std::vector<Collider*> hingeColliders;
    for (Collider* c :
         Physics::OverlapBox(transform()->position(), box->size * 0.5f, transform()->rotation()))
        if (c->gameObject()->CompareTag("PivotCollider")) hingeColliders.push_back(c);

    std::vector<Ref<GameObject>> hierarchy;
    std::set<LineColor> seenColors;
    // Entries beyond `configs` have nowhere to go; their hinges stay out of the stack too.
    const size_t assigned = std::min(hingeColliders.size(), configs.size());
    // With three hinge colliders and two entries, k stops at 1 and the third hinge is left out. A
    // collider whose parent has no RotatePivot still uses up its k, and that entry keeps what it
    // held.
    for (size_t k = 0; k < assigned; ++k) {
        GameObject* hingeObject = hingeColliders[k]->gameObject()->parentObject();
        RotatePivot* hinge = hingeObject ? hingeObject->GetComponent<RotatePivot>() : nullptr;
        if (!hinge) continue;
        configs[k].rotatePivot = hinge;
        hierarchy.emplace_back(hingeObject);

        Transform* lineTransform = RotatePivot::FindLine(hinge->transform());
        Line* line = lineTransform ? lineTransform->GetComponent<Line>() : nullptr;
        if (!line) continue;  // nothing to name it after
        const LineColor color = line->MyColor;
        const std::string colorName = LineColorName(color);
        // The first strip of a colour gets no suffix, a later one gets "b". The test must come
        // before the insert, or the first strip would already count as a repeat.
        const std::string suffix = seenColors.count(color) ? "b" : "";
        seenColors.insert(color);

        hingeObject->name = "Pivot-" + colorName;
        // A root hinge gets neither number nor suffix. For another hinge, three bend deformers
        // from it upwards give "-2", or "-2b" when the colour is a repeat.
        if (hinge->IsRootPivot())
            hingeObject->name = "Pivot-Root-" + colorName;
        else
            hingeObject->name += Log::Format("-{0}{1}", BendsUpFrom(hinge->transform()) - 1, suffix);
        if (CurveDisplaceDeformer* curve = configs[k].curve.get())
            curve->gameObject()->name = "Curve from " + colorName + suffix;
    }
    // The old list is replaced even when no hinge was found; LinesList takes the new order in
    // Awake.
    linesHierarchy = std::move(hierarchy);
}

void CurveTower::ShiftElements() {
    // begin() + 1 needs at least one entry. [A, B, C] becomes [B, C, A].
    if (configs.empty()) return;
    std::rotate(configs.begin(), configs.begin() + 1, configs.end());
}

void CurveTower::describe(Fields& f) {
    // LinesList and threePlus are left out because Awake derives both from these two fields.
    f("linesHierarchy", linesHierarchy);
    f("configs", configs);
}

}  // namespace spool
