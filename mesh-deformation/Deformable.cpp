/*
 * Keeps a drawn mesh in step with its source mesh and the acting deformers, and redoes the vertex
 * work only when an input moved. An update has two halves: PrepareUpdate reads the scene, turns
 * the acting deformers into steps and builds the chain from them, then ApplyUpdate runs that chain
 * over the mesh data and stores the steps as applied. Once it has the steps, PrepareUpdate also
 * records the versions it read, which DependenciesChanged compares later. The target is given the
 * drawn mesh on enabling and, if so set, the source mesh on disabling.
 */
#include "mesh-deformation/Deformable.h"
#include "platform/serialize/Fields.h"

#include <algorithm>
#include <typeinfo>

#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/DeformableSystem.h"
#include "mesh-deformation/MeshFilterTarget.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/WorldChanges.h"
#include "platform/render/Mesh.h"

namespace spool {
namespace {

/// Whether two steps deform alike: the same kind, frames and settings of that kind (the
/// settings of the other kinds are never read).
bool SameWork(const DeformStep& a, const DeformStep& b) {
    if (a.kind != b.kind || a.meshToAxis != b.meshToAxis || a.axisToMesh != b.axisToMesh) return false;
    switch (a.kind) {
        case DeformKind::Bend:
            return a.bend == b.bend;
        case DeformKind::Twist:
            return a.twist == b.twist;
        case DeformKind::CurveDisplace:
            return a.curve == b.curve;
    }
    return false;
}

bool SameWork(const std::vector<DeformStep>& a, const std::vector<DeformStep>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const DeformStep& x, const DeformStep& y) { return SameWork(x, y); });
}

/// The world version of `t` with its matrix worked out: a transform left dirty takes no new
/// version when it changes again, so a version is only worth remembering from a clean one.
std::uint64_t CleanWorldVersion(const Transform& t) {
    t.localToWorldMatrix();
    return t.worldVersion();
}

}  // namespace

void Deformable::Awake() {
    FindTarget();
    BuildData();
}

void Deformable::NoteChange() {
    // The flag makes DependenciesChanged answer true; the system's list gets this deformable
    // visited even in a frame where no world count moved.
    changed_ = true;
    DeformableSystem::NoteChange(this);
}

void Deformable::OnEnable() {
    NoteChange();
    DeformableSystem::Register(this);
    if (DeformTarget* t = target(); t && data_.built()) t->ShowMesh(data_.drawn());
}

void Deformable::OnDisable() {
    DeformableSystem::Unregister(this);
    if (DeformTarget* t = target(); t && data_.built() && assignOriginalMeshOnDisable)
        t->ShowMesh(data_.source());
}

void Deformable::OnDestroy() {
    DeformableSystem::Unregister(this);
}

void Deformable::FindTarget() {
    // Old pointers go first, so a search that finds nothing leaves no target. A component that is
    // itself a DeformTarget wins over the mesh filter, and the first one in component order is
    // taken.
    targetComponent_.Reset();
    target_ = nullptr;
    filterTarget_.reset();
    for (const auto& component : gameObject()->components()) {
        if (auto* t = ComponentType::Cast<DeformTarget>(component.get())) {
            targetComponent_ = component.get();
            target_ = t;
            return;
        }
    }
    if (auto* filter = GetComponent<MeshFilter>()) {
        filterTarget_ = std::make_unique<MeshFilterTarget>(filter, GetComponent<MeshRenderer>());
        targetComponent_ = filter;
        target_ = filterTarget_.get();
    }
}

DeformTarget* Deformable::target() const {
    // target_ is a bare pointer, valid only while the component behind it lives.
    return targetComponent_ ? target_ : nullptr;
}

void Deformable::BuildData() {
    DeformTarget* t = target();
    if (!t || !t->shownMesh()) return;
    data_.Build(t->shownMesh());
    if (isActiveAndEnabled()) t->ShowMesh(data_.drawn());
}

bool Deformable::Acts(const DeformerElement& element) {
    const Deformer* d = element.component.get();
    // element.active belongs to this list alone, so one deformer can act here and rest on another
    // deformable.
    return element.active && d && d->update && d->gameObject()->activeInHierarchy() && d->enabled();
}

void Deformable::UpdateMesh(std::uint64_t pass) {
    if (PrepareUpdate(pass)) ApplyUpdate();
}

bool Deformable::PrepareUpdate(std::uint64_t pass) {
    ++checks_;
    preparedPass_ = pass;
    changed_ = false;
    tracked_ = false;
    // Assumed until the checks below pass: an early return leaves waiting_ set and tracked_ clear,
    // so DependenciesChanged keeps answering true and a later frame tries again.
    waiting_ = true;
    if (!data_.built()) {
        // The target may have arrived after this component woke.
        FindTarget();
        BuildData();
    }
    DeformTarget* t = target();
    if (!t || !data_.built()) return false;
    if (cullingMode == CullingMode::DontUpdate && !t->isVisible()) return false;
    waiting_ = false;
    // The acting deformers first, so the step list is sized once to what acts: at rest it
    // keeps its size and no step is made afresh.
    acting_.clear();
    for (const DeformerElement& element : deformerElements)
        if (Acts(element)) acting_.push_back(element.component.get());
    steps_.resize(acting_.size());
    frameSources_.resize(acting_.size());
    // While no world pose changed anywhere, a step whose deformer and frame are those of the
    // same slot last time keeps the frames it has: they would come out bit for bit the same.
    const bool worldStill = WorldChanges::count() == framesWorld_;
    for (size_t used = 0; used < acting_.size(); ++used) {
        Deformer* d = acting_[used];
        d->PrepareForPass(pass);
        const FrameSource source{d, &d->Frame()};
        // Slots are compared by position. If A, B becomes X, A, B, slot 0 held A and slot 1 held
        // B, so all three steps get new frames; a changed parameter alone needs just
        // BuildSettings.
        if (worldStill && used < framesKnown_ && frameSources_[used] == source) {
            d->BuildSettings(steps_[used]);
        } else {
            d->BuildStep(*transform(), steps_[used]);
            frameSources_[used] = source;
        }
    }
    framesKnown_ = acting_.size();
    framesWorld_ = WorldChanges::count();
    // Done before the comparison, so a pass that finds no work is remembered too and the next one
    // can skip the full look while no input moves.
    RememberInputs();
    // appliedSteps_ changes only in ApplyUpdate, so after a true result the caller has to run it,
    // or the same steps count as new work next time.
    if (SameWork(steps_, appliedSteps_) && data_.UpToDate(RecalculatesNormals(), RecalculatesBounds()))
        return false;
    chain_.Build(steps_);
    return true;
}

void Deformable::RememberInputs() {
    seenDeformers_.clear();
    for (const DeformerElement& element : deformerElements)
        if (Deformer* d = element.component.get()) {
            seenDeformers_.push_back({d, d->version()});
            // Lets the system get from a changed deformer to the deformables that read it.
            d->AddReader(this);
        }
    seenFrames_.clear();
    seenFrames_.push_back({transform(), CleanWorldVersion(*transform())});
    for (const Deformer* d : acting_) seenFrames_.push_back({&d->Frame(), CleanWorldVersion(d->Frame())});
    seenStructure_ = WorldChanges::structure();
    seenMembership_ = WorldChanges::membership();
    tracked_ = true;
}

bool Deformable::DependenciesChanged() const {
    if (changed_ || !tracked_ || waiting_) return true;
    // Must come before the loops below: they follow bare pointers, which may dangle once a
    // component has joined or left.
    if (WorldChanges::structure() != seenStructure_ || WorldChanges::membership() != seenMembership_) return true;
    for (const Seen<Transform>& frame : seenFrames_)
        if (frame.source->worldVersion() != frame.version) return true;
    for (const Seen<Deformer>& deformer : seenDeformers_)
        if (deformer.source->version() != deformer.version) return true;
    return !data_.UpToDate(RecalculatesNormals(), RecalculatesBounds());
}

int Deformable::vertexCount() const {
    return data_.built() ? data_.source()->vertexCount() : 0;
}

bool Deformable::RecalculatesNormals() const { return normalsRecalculation == NormalsRecalculation::Auto; }

bool Deformable::RecalculatesBounds() const {
    return boundsRecalculation == BoundsRecalculation::Auto || boundsRecalculation == BoundsRecalculation::OnceAtTheEnd;
}

void Deformable::ApplyUpdate() {
    data_.Update(chain_, RecalculatesNormals(), RecalculatesBounds());
    appliedSteps_ = steps_;
}

void Deformable::AddDeformer(Deformer* deformer, bool active) {
    deformerElements.push_back({deformer, active});
    NoteChange();
}

void Deformable::SetDeformerElements(std::vector<DeformerElement> elements) {
    deformerElements = std::move(elements);
    NoteChange();
}

void Deformable::RemoveDeformer(const Deformer* deformer) {
    // Walk by index and step back after a removal, so adjacent matches all go.
    for (int i = 0; i < static_cast<int>(deformerElements.size()); ++i) {
        // With A, A, B and A to remove, index 0 is erased twice before B is kept. A null argument
        // matches the elements whose deformer is gone.
        if (deformerElements[i].component.get() != deformer) continue;
        deformerElements.erase(deformerElements.begin() + i);
        --i;
    }
    NoteChange();
}

void Deformable::SetOnlyDeformer(Deformer* deformer, bool active) {
    ClearAllDeformers();
    AddDeformer(deformer, active);
}

void Deformable::SetActive(const Deformer* deformer, bool active) {
    for (DeformerElement& element : deformerElements)
        if (element.component.get() == deformer) element.active = active;
    NoteChange();
}

void Deformable::DeactivateDisplaces(const Deformer* exclude) {
    for (DeformerElement& element : deformerElements) {
        const Deformer* d = element.component.get();
        if (!d) continue;
        // typeid on a dereferenced null pointer throws std::bad_typeid, so the null test has to
        // come first.
        if (typeid(*d) == typeid(CurveDisplaceDeformer) && d != exclude) element.active = false;
    }
    NoteChange();
}

void Deformable::ChangeMesh(std::shared_ptr<Mesh> mesh) {
    NoteChange();
    DeformTarget* t = target();
    // The old source has to be handed back before Release. BuildData takes its source from what
    // the target shows, so the new mesh must be shown before that call. Without a target the data
    // stays released until PrepareUpdate finds one.
    if (t && data_.built()) t->ShowMesh(data_.source());
    data_.Release();
    if (!t) return;
    t->ShowMesh(std::move(mesh));
    BuildData();
}

std::shared_ptr<Mesh> Deformable::GetCurrentMesh() const {
    DeformTarget* t = target();
    return t ? t->shownMesh() : nullptr;
}

Component* Deformable::GetRenderer() const {
    DeformTarget* t = target();
    return t ? t->renderer() : nullptr;
}

void Deformable::describe(Fields& f) {
    // assignOriginalMeshOnDisable and deformerElements are plain members, so a write to them
    // through `f` gives no notice of its own.
    NoteChange();
    f("assignOriginalMeshOnDisable", assignOriginalMeshOnDisable);
    f("updateMode", updateMode.raw());
    f("cullingMode", cullingMode.raw());
    f("normalsRecalculation", normalsRecalculation.raw());
    f("boundsRecalculation", boundsRecalculation.raw());
    f("deformerElements", deformerElements);
}

}  // namespace spool
