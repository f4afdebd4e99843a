#include "mesh-deformation/DeformableSystem.h"

#include <algorithm>
#include <thread>

#include "mesh-deformation/DeformWorkers.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Runtime.h"
#include "platform/core/WorldChanges.h"
#include "platform/render/Mesh.h"

namespace spool {

std::uint64_t DeformableSystem::pass_ = 0;
std::uint64_t DeformableSystem::visits_ = 0;
DeformableSystem::Counts DeformableSystem::seen_;
std::vector<Ref<Deformable>> DeformableSystem::waiting_;
std::vector<Ref<Deformable>> DeformableSystem::noted_;
// Measured on the development machine (bench_deform, BM_SceneWorkers): after an idle gap a
// 16k-vertex scene was no faster with woken workers, a 50k one 1.5× and a 167k one 2× faster
// with three.
int DeformableSystem::parallelVertexThreshold = 40000;
int DeformableSystem::workerCount_ = std::thread::hardware_concurrency() > 1 ? 3 : 0;
std::unique_ptr<DeformWorkers> DeformableSystem::workers_;

std::vector<Ref<Deformable>>& DeformableSystem::Registry() {
    static std::vector<Ref<Deformable>> registry;
    return registry;
}

DeformableSystem& DeformableSystem::Instance() {
    static DeformableSystem system;
    return system;
}

void DeformableSystem::Register(Deformable* deformable) {
    if (Runtime* runtime = Runtime::Current()) runtime->AddSystem(&Instance());  // adds once
    auto& registry = Registry();
    if (std::find(registry.begin(), registry.end(), deformable) == registry.end())
        registry.push_back(deformable);
    deformable->registered_ = true;
}

void DeformableSystem::NoteChange(Deformable* deformable) {
    if (deformable->noted_) return;
    deformable->noted_ = true;
    // Where no frame runs (a tool loading many levels) the list is never taken: keep it to
    // the deformables still alive.
    if (noted_.size() >= kListTrim) std::erase_if(noted_, [](const Ref<Deformable>& r) { return !r; });
    noted_.push_back(deformable);
}

void DeformableSystem::Unregister(Deformable* deformable) {
    deformable->registered_ = false;
    auto& registry = Registry();
    // Entries whose deformable is gone are dropped on the way.
    std::erase_if(registry, [&](const Ref<Deformable>& r) { return !r || r.get() == deformable; });
    std::erase_if(waiting_, [&](const Ref<Deformable>& r) { return !r || r.get() == deformable; });
}

DeformableSystem::Counts DeformableSystem::Counts::Now() {
    return {WorldChanges::count(), WorldChanges::structure(), WorldChanges::membership(), WorldChanges::switches(),
            Mesh::changes()};
}

void DeformableSystem::Prepare(Deformable* d, std::vector<Deformable*>& prepared, int& vertices) {
    // Once per pass: a second look before the first update applied could queue it twice.
    if (!d->registered_ || d->updateMode != UpdateMode::Auto || d->preparedPass_ == pass_) return;
    ++visits_;
    if (d->PrepareUpdate(pass_)) {
        prepared.push_back(d);
        vertices += d->vertexCount();
    }
    if (d->waiting()) waiting_.push_back(d);
}

void DeformableSystem::VisitIfChanged(Deformable* d, std::vector<Deformable*>& prepared, int& vertices) {
    if (d->registered_ && d->updateMode == UpdateMode::Auto && d->preparedPass_ != pass_ && d->DependenciesChanged())
        Prepare(d, prepared, vertices);
}

DeformableSystem::Lists& DeformableSystem::TakeLists() {
    static Lists lists;
    lists.waited.swap(waiting_);
    waiting_.clear();
    lists.noted.swap(noted_);
    noted_.clear();
    Deformer::TakeChanged(lists.changed);
    for (const Ref<Deformable>& r : lists.noted)
        if (Deformable* d = r.get()) d->noted_ = false;
    return lists;
}

void DeformableSystem::VisitListed(const Lists& lists, std::vector<Deformable*>& prepared, int& vertices) {
    const auto& [waited, noted, changed] = lists;
    for (const Ref<Deformable>& r : waited)
        if (Deformable* d = r.get()) VisitIfChanged(d, prepared, vertices);
    for (const Ref<Deformable>& r : noted)
        if (Deformable* d = r.get()) VisitIfChanged(d, prepared, vertices);
    for (const Ref<Deformer>& r : changed) {
        const Deformer* deformer = r.get();
        if (!deformer) continue;
        // Readers are only ever deformables (Deformable::RememberInputs adds them).
        for (const Ref<Component>& reader : deformer->readers())
            if (Component* c = reader.get()) VisitIfChanged(static_cast<Deformable*>(c), prepared, vertices);
    }
}

void DeformableSystem::UpdateAll() {
    ++pass_;
    // Everything that reads the scene (transforms, deformer parameters, curves) happens here
    // on the main thread; updates never register or unregister, so the list is stable.
    static std::vector<Deformable*> prepared;
    prepared.clear();
    int vertices = 0;
    const Counts now = Counts::Now();
    // A component that joined or left, an object switched on or off, a component enabled:
    // the deformables' remembered pointers may be stale, so each is looked at in full.
    const bool unplaced = now.structure != seen_.structure || now.membership != seen_.membership ||
                          now.switches != seen_.switches;
    const Lists& lists = TakeLists();
    if (unplaced || now != seen_) {
        // Every deformable is walked, so the lists need no visit of their own.
        for (const Ref<Deformable>& r : Registry()) {
            Deformable* d = r.get();
            if (!d) continue;
            if (unplaced)
                Prepare(d, prepared, vertices);
            else
                VisitIfChanged(d, prepared, vertices);
        }
    } else {
        VisitListed(lists, prepared, vertices);
    }
    ApplyAll(prepared, vertices);
    // Taken after the updates, so the drawn meshes they wrote do not count as a change.
    seen_ = Counts::Now();
}

void DeformableSystem::ApplyAll(std::vector<Deformable*>& prepared, int vertices) {
    if (workerCount_ == 0 || vertices < parallelVertexThreshold || prepared.size() < 2) {
        for (Deformable* d : prepared) d->ApplyUpdate();
        return;
    }
    if (!workers_ || workers_->workerCount() != workerCount_)
        workers_ = std::make_unique<DeformWorkers>(workerCount_);
    workers_->ParallelFor(static_cast<int>(prepared.size()), [&](int i) { prepared[i]->ApplyUpdate(); });
}

void DeformableSystem::SetWorkerCount(int workers) {
    workerCount_ = std::max(0, workers);
    if (workerCount_ == 0) workers_.reset();
}

int DeformableSystem::registeredCount() {
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<Deformable>& r) { return !r; });
    return static_cast<int>(registry.size());
}

}  // namespace spool
