#include "mesh-deformation/DeformableSystem.h"

#include <algorithm>

#include "mesh-deformation/Deformable.h"
#include "platform/core/Runtime.h"

namespace spool {

std::uint64_t DeformableSystem::pass_ = 0;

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
}

void DeformableSystem::Unregister(Deformable* deformable) {
    auto& registry = Registry();
    // Entries whose deformable is gone are dropped on the way.
    std::erase_if(registry, [&](const Ref<Deformable>& r) { return !r || r.get() == deformable; });
}

void DeformableSystem::UpdateAll() {
    ++pass_;
    // Updates never register or unregister, so the list is stable while it is walked.
    for (const Ref<Deformable>& r : Registry()) {
        Deformable* d = r.get();
        if (d && d->updateMode == UpdateMode::Auto) d->UpdateMesh(pass_);
    }
}

int DeformableSystem::registeredCount() {
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<Deformable>& r) { return !r; });
    return static_cast<int>(registry.size());
}

}  // namespace spool
