/*
 * Builds the scene tree and keeps ownership, scene membership and cached activity in step as
 * objects are created, moved and switched. AddChild and Reparent first put the owning pointer in
 * its new list, then go through AfterMove, which refreshes activity, spreads a changed scene
 * through the subtree and tells the Runtime what joined or changed. Searching and destroying also
 * go through the current Runtime and do nothing without one.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace spool {
namespace {

void SetSceneOfSubtree(GameObject* go, Scene* scene, std::vector<Component*>* joined) {
    WorldChanges::NoteStructure();
    // Called on the whole subtree when it enters or leaves a scene.
    go->ForEachInSubtree([&](GameObject* o) {
        o->SetSceneRaw(scene);
        if (joined)
            for (auto& c : o->components()) joined->push_back(c.get());
    });
}

}  // namespace

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    // Pushed first, so it sits at index 0 and the destructor's pops from the back reach it last.
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order, the Transform last.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto go = CreateDetached(std::move(name));
    GameObject* raw = go.get();
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("GameObject::Create: no runtime is running");
        return nullptr;
    }
    rt->activeScene().AddRoot(std::move(go));
    // The object joins the roots first because Reparent refuses one that has neither parent nor
    // scene.
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::make_unique<GameObject>(std::move(name));
}

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children. With the
    // parent off, an object whose own switch is on still comes out inactive.
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active != activeInHierarchy_) WorldChanges::NoteMembership();
    activeInHierarchy_ = active;
    for (auto& ch : children_) ch->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    Runtime* rt = Runtime::Current();
    // Under an inactive parent the object's own switch changes but both readings are false, so no
    // lifecycle runs.
    if (!scene_ || !rt || was == now) return;
    if (now)
        rt->Activated(this);
    else
        rt->Deactivated(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Runtime* rt = Runtime::Current();
    if (scene_ && rt) {
        rt->Register(raw);
        if (activeInHierarchy()) {
            raw->awoken_ = true;
            raw->Awake();
            // Awake may have switched the component or its object off, or already brought on
            // OnEnable, so the state is read again here.
            if (raw->enabled_ && !raw->enableCalled_ && raw->gameObject_->activeInHierarchy()) {
                raw->enableCalled_ = true;
                raw->OnEnable();
            }
        }
    }
    return raw;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() const {
    if (parent_) return parent_->children_;
    static std::vector<std::unique_ptr<GameObject>> none;
    if (!scene_) return none;
    return scene_->roots_;
}

void GameObject::Reparent(GameObject* newParent) {
    if (!parent_ && !scene_) {
        Log::Error("SetParent: '" + name + "' is a detached root owned elsewhere; add it with AddChild");
        return;
    }
    if (!newParent && !scene_) {
        Log::Error("SetParent: '" + name + "' belongs to no scene and cannot become a root");
        return;
    }
    if (newParent && scene_ && !newParent->scene_) {
        Log::Error("SetParent: '" + name + "' cannot move from a scene under a detached object");
        return;
    }
    // Looked up while parent_ still names the old owner. The guards above let through only objects
    // with a parent or a scene, so this is the real owning list and not the shared empty one.
    auto& from = Siblings();
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase; otherwise erasing the entry would destroy this
    // object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    bool wasActive = scene_ && activeInHierarchy();
    Scene* oldScene = scene_;
    parent_ = newParent;
    WorldChanges::NoteStructure();
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));
    AfterMove(wasActive, oldScene);
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    if (!raw || raw->parent_ || raw->scene_) {
        Log::Error("AddChild: the object must be a detached root");
        return raw;
    }
    raw->parent_ = this;
    children_.push_back(std::move(child));
    WorldChanges::NoteStructure();
    // Its world pose is now relative to this object; one read while it was detached is stale.
    raw->transform()->MarkDirty();
    // A detached child counts as inactive and without a scene before the move, so entering a scene
    // registers it, and activates it if it is active there.
    raw->AfterMove(false, nullptr);
    return raw;
}

void GameObject::AfterMove(bool wasActive, Scene* oldScene) {
    RefreshActiveInHierarchy();
    // scene_ still holds the old scene here; a child takes its parent's, a root keeps its own.
    Scene* newScene = parent_ ? parent_->scene_ : scene_;
    Runtime* rt = Runtime::Current();
    if (newScene != oldScene) {
        std::vector<Component*> joined;
        bool joining = newScene && !oldScene;
        SetSceneOfSubtree(this, newScene, joining ? &joined : nullptr);
        // The components of the whole subtree are registered before activation is announced, and
        // the return keeps the comparison below from announcing it twice.
        if (joining && rt) {
            for (Component* c : joined) rt->Register(c);
            if (activeInHierarchy()) rt->Activated(this);
            return;
        }
    }
    if (!rt || !scene_) return;
    bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) rt->Deactivated(this);
    if (!wasActive && nowActive) rt->Activated(this);
}

GameObject* GameObject::Find(std::string_view n) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    GameObject* found = nullptr;
    for (GameObject* root : rt->RootObjects()) {
        root->ForEachInSubtree([&](GameObject* o) {
            // The walk cannot stop midway, so the check on found keeps the first match; later
            // visits in this tree change nothing.
            if (!found && o->name == n && o->activeInHierarchy()) found = o;
        });
        if (found) break;
    }
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    auto all = FindGameObjectsWithTag(t);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    Runtime* rt = Runtime::Current();
    if (!rt) return out;
    for (GameObject* root : rt->RootObjects())
        root->ForEachInSubtree([&](GameObject* o) {
            if (o->tag == t && o->activeInHierarchy()) out.push_back(o);
        });
    return out;
}

void Destroy(Object* object) {
    Runtime* rt = Runtime::Current();
    if (object && rt) rt->ScheduleDestroy(object);
}

void DestroyImmediate(Object* object) {
    Runtime* rt = Runtime::Current();
    if (object && rt) rt->DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* root) {
    Runtime* rt = Runtime::Current();
    if (root && rt) rt->MakePersistent(root);
}

}  // namespace spool
