/*
 * Records parameter changes twice: in a per-deformer version and in one shared list that names a
 * deformer once until taken. The reader links lead from a changed deformer back to its
 * deformables. Frames are composed through world space.
 */
#include "mesh-deformation/Deformer.h"
#include "platform/serialize/Fields.h"

#include <algorithm>

namespace spool {

std::vector<Ref<Deformer>>& Deformer::Changed() {
    static std::vector<Ref<Deformer>> changed;
    return changed;
}

void Deformer::NoteChange() {
    ++version_;
    if (listedChanged_) return;
    listedChanged_ = true;
    // Where no frame runs (a tool loading many levels) the list is never taken: keep it to
    // the deformers still alive.
    auto& changed = Changed();
    if (changed.size() >= 4096) std::erase_if(changed, [](const Ref<Deformer>& r) { return !r; });
    changed.push_back(this);
}

void Deformer::TakeChanged(std::vector<Ref<Deformer>>& out) {
    out.clear();
    // Clearing first matters: the swap hands out's old buffer to the shared list, where leftover
    // entries would count as new changes.
    out.swap(Changed());
    // Without this reset, later changes would move the version but never list the deformer again.
    for (const Ref<Deformer>& r : out)
        if (Deformer* d = r.get()) d->listedChanged_ = false;
}

void Deformer::AddReader(Component* deformable) {
    if (std::find(readers_.begin(), readers_.end(), deformable) != readers_.end()) return;
    std::erase_if(readers_, [](const Ref<Component>& r) { return !r; });
    readers_.push_back(deformable);
}

void Deformer::SetFrames(const Transform& meshObject, const Transform& axis, DeformStep& step) {
    step.meshToAxis = axis.worldToLocalMatrix() * meshObject.localToWorldMatrix();
    step.axisToMesh = meshObject.worldToLocalMatrix() * axis.localToWorldMatrix();
}

void Deformer::describe(Fields& f) {
    NoteChange();
    f("update", update.raw());
}

}  // namespace spool
