/*
 * Moves detached object trees into a scene: first the objects are pointed at it and their roots
 * join its list, then the current Runtime registers the collected components and activates the
 * active roots. Without a current Runtime, registration and activation are skipped.
 */
#include "platform/core/Scene.h"

#include "platform/core/Runtime.h"

namespace spool {

Scene::~Scene() = default;

void Scene::AddRoots(std::vector<std::unique_ptr<GameObject>> objects) {
    std::vector<GameObject*> added;
    std::vector<Component*> joined;
    for (auto& o : objects) {
        if (!o) continue;
        // Kept because `o` is empty once its ownership moves into roots_.
        GameObject* raw = o.get();
        raw->ForEachInSubtree([&](GameObject* g) {
            g->SetSceneRaw(this);
            for (auto& c : g->components()) joined.push_back(c.get());
        });
        roots_.push_back(std::move(o));
        added.push_back(raw);
    }
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    for (Component* c : joined) rt->Register(c);
    for (GameObject* g : added)
        if (Object::IsAlive(g->id()) && g->activeInHierarchy()) rt->Activated(g);
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    std::vector<std::unique_ptr<GameObject>> one;
    one.push_back(std::move(object));
    AddRoots(std::move(one));
    return raw;
}

}  // namespace spool
