#pragma once
// The frame loop: scenes, registered components, systems, routines, time, removals.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ComponentType.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/WorldChanges.h"
#include "platform/routines/RoutineScheduler.h"

namespace spool {

/// The engine's main loop and owner of the loaded scenes. One Runtime is current at a time
/// (the last one made); statics such as Time and GameObject::Find act on it.
class Runtime {
public:
    /// Builds the content of a scene by name into an empty scene (through Scene::AddRoots).
    using SceneBuilder = std::function<void(const std::string& name, Scene& scene)>;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The running program's runtime, or nullptr.
    static Runtime* Current();

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    RoutineScheduler& routines() { return routines_; }
    TimeState& time() { return time_; }
    bool inFrame() const { return inFrame_; }

    /// Systems are not owned; remove one before it dies.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    /// Replaces the active scene by a fresh build of the named one at the end of the current
    /// frame, or, between frames, at the start of the next one (the caller may belong to the
    /// scene being replaced). Persistent objects stay.
    void LoadScene(std::string name);
    /// Replaces the active scene at once; for start-up and tools, never from a scene's own code.
    void LoadSceneNow(const std::string& name);

    /// Runs one frame of `frameSeconds` real time.
    void Step(float frameSeconds);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& [t, c] : RegisteredOfType<T>())
            if (includeInactive || c->gameObject()->activeInHierarchy()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& [t, c] : RegisteredOfType<T>())
            if (includeInactive || c->gameObject()->activeInHierarchy()) out.push_back(t);
        return out;
    }
    /// Every loaded root object, persistent ones last.
    std::vector<GameObject*> RootObjects() const;

    // Used by GameObject and Component.
    void Register(Component* c);
    void Unregister(Component* c);
    void Activated(GameObject* root);
    /// A component was switched on: one waiting for its Start may be ready now.
    void Enabled() { startsMayWake_ = true; }
    void Deactivated(GameObject* root);
    void ScheduleDestroy(Object* o);
    void DestroyNow(Object* o);
    void MakePersistent(GameObject* root);

private:
    /// Every registered component that is a T (as a T, and as the component it is), in
    /// registration order. The list is kept per type and made again only after a component
    /// joined or left any runtime, so a search costs what it finds rather than what the scene
    /// holds. Main thread only; read it before the next registration.
    template <class T>
    const std::vector<std::pair<T*, Component*>>& RegisteredOfType() const {
        struct Cache {
            const Runtime* owner = nullptr;
            std::uint64_t membership = 0;
            std::vector<std::pair<T*, Component*>> list;
        };
        static Cache cache;
        if (cache.owner != this || cache.membership != WorldChanges::structure()) {
            cache.list.clear();
            for (Component* c : components_)
                if (T* t = ComponentType::Cast<T>(c)) cache.list.emplace_back(t, c);
            cache.owner = this;
            cache.membership = WorldChanges::structure();
        }
        return cache.list;
    }
    /// A component joined or left this runtime, or the runtime was made or ends.
    static void NoteMembership() { WorldChanges::NoteStructure(); }

    void RunPhysicsSteps();
    void RunStarts();
    /// Calls `call` on every started, active and enabled component whose type has it.
    void RunUpdates(void (Component::*call)(), std::uint8_t callBit);
    void ProcessRemovals();
    void UnloadScene(Scene& scene);
    void BuildScene(std::string name);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CompactComponents();

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> components_;  // registration order; null where removed
    std::vector<Component*> callers_;     // those with a frame call, in the same order; null where removed
    std::vector<ObjectId> pendingStart_;  // registered since the last start check
    std::vector<ObjectId> waitingStart_;  // checked, but not yet active and enabled
    bool startsMayWake_ = false;          // something was activated or enabled since the check
    std::vector<ObjectId> destroyQueue_;
    std::vector<EngineSystem*> systems_;
    RoutineScheduler routines_;
    TimeState time_;
    SceneBuilder builder_;
    std::string pendingScene_;
    bool scenePending_ = false;
    bool inFrame_ = false;
    bool holes_ = false;
    Runtime* previous_ = nullptr;
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace spool
