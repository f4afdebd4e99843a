/*
 * Sets up fold hinges and answers from the transform hierarchy whether a hinge may unfold and
 * whether a strip is flat and free. Walks up the parents find the strip, the bend and the parent
 * hinge, while subtree searches find the hinges further out. Both answers combine the hinges'
 * Folded flags with what their curve towers allow. Initialize has to run before the start values
 * or the deformer are read.
 */
#include "Scripts/RotatePivot.h"

#include "Scripts/CurveTower.h"
#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineCreator.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Tutorial.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

namespace {

// A scene without a palette holder is played, not built: hinges then set up at creation.
bool InConstructionScene() {
    LineCreator* creator = LineCreator::Instance();
    return creator && creator->isInEditor;
}

// One refusing tower is enough to hold the hinge; empty references are skipped, and a hinge
// without towers is free.
bool HeldByTower(const RotatePivot& hinge) {
    for (const Ref<CurveTower>& tower : hinge.CurveTowers)
        if (tower && !tower->CanFold(hinge.gameObject())) return true;
    return false;
}

}  // namespace

void RotatePivot::Awake() {
    // Awake and Start test the same condition in opposite senses, so a hinge is set up in one of
    // them as long as the answer stays the same between the two calls.
    if (!InConstructionScene()) Initialize();
}

void RotatePivot::Start() {
    if (InConstructionScene()) Initialize();
}

void RotatePivot::Initialize() {
    line = FindLine(transform());
    lineComponent = line ? line->GetComponent<Line>() : nullptr;
    startAngle = transform()->localEulerAngles().z;
    Transform* parent = transform()->parent();
    // Looks at the direct parent only, whereas FindParentBend keeps climbing, so this can be null
    // where myBend() still finds a bend higher up.
    deformer_ = parent ? parent->GetComponent<BendDeformer>() : nullptr;
    if (deformer_) startTop = deformer_->Top();
}

BendDeformer* RotatePivot::myBend() const {
    if (CompletedBend) return CompletedBend.get();
    return FindParentBend(transform());
}

bool RotatePivot::IsRootPivot() const {
    const Transform* parent = transform()->parent();
    return parent && parent->GetComponent<LineBase>() != nullptr;
}

bool RotatePivot::CanUnfold() {
    if (!MainLevel::Current || MainLevel::Current->GetMoves() < 1) return false;
    if (!Folded || !Tutorial::CanDo(this) || HasFoldChild() || IsOnStackBottom()) return false;
    // Reached only after the other checks pass; the bend is stored here, so later myBend() calls
    // return it without a search.
    if (!CompletedBend) CompletedBend = FindParentBend(transform());
    return static_cast<bool>(CompletedBend);
}

bool RotatePivot::IsOnStackBottom() const {
    return HeldByTower(*this);
}

bool RotatePivot::HasFoldChild() const {
    // The search also returns this hinge, and CanUnfold needs it folded, so without the exclusion
    // it would block its own unfolding.
    for (RotatePivot* hinge : GetComponentsInChildren<RotatePivot>())
        if (hinge != this && hinge->Folded) return true;
    return false;
}

Transform* RotatePivot::GetLine() {
    // A failed search is not remembered and runs again on the next call.
    if (!line) line = FindLine(transform());
    return line.get();
}

Transform* RotatePivot::FindLine(const Transform* t) {
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (p->gameObject()->CompareTag("Line")) return p;
    return nullptr;
}

BendDeformer* RotatePivot::FindParentBend(const Transform* t) {
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (auto* bend = p->GetComponent<BendDeformer>()) return bend;
    return nullptr;
}

RotatePivot* RotatePivot::FindParentPivot(const Transform* t) {
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (auto* hinge = p->GetComponent<RotatePivot>()) return hinge;
    return nullptr;
}

RotatePivot* RotatePivot::FindChildPivot(const Transform* t) const {
    if (!t) return nullptr;
    for (RotatePivot* hinge : t->GetComponentsInChildren<RotatePivot>())
        if (hinge != this) return hinge;
    return nullptr;
}

bool RotatePivot::CheckLineWin(const Transform* line) {
    if (!line || !line->gameObject()->activeSelf()) return false;
    // Being flat is not enough: with three unfolded hinges, one of them held by a tower still
    // makes the result false.
    for (RotatePivot* hinge : line->GetComponentsInChildren<RotatePivot>())
        if (hinge->Folded || HeldByTower(*hinge)) return false;
    return true;
}

void RotatePivot::describe(Fields& f) {
    f("useDefault", useDefault);
    f("newTransformShift", newTransformShift);
    f("Folded", Folded);
    f("CompletedBend", CompletedBend);
    f("CurveTowers", CurveTowers);
}

}  // namespace spool
