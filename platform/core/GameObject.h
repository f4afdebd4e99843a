#pragma once
// A scene object: name, tag, activity, one Transform, its components and its children.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentType.h"
#include "platform/core/WorldChanges.h"

namespace spool {

class Scene;
class Transform;

/// A node of the scene tree. Parents own their children and every object owns its components.
/// Objects made with Create belong to the active scene; CreateDetached ones (templates) belong
/// to no scene, get no lifecycle calls and are found by no search until they enter a scene.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    /// A new active object in the active scene, under `parent` when given.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    /// A new object outside every scene (for templates and building copies).
    static std::unique_ptr<GameObject> CreateDetached(std::string name);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active (kept up to date, so reading it is cheap).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object; its subtree follows in the hierarchy. Deactivation
    /// calls OnDisable and stops every routine run by the subtree's components.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// The scene the object belongs to, nullptr for a detached object.
    Scene* scene() const { return scene_; }
    GameObject* parentObject() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Adds a component; on an active object in a scene it gets Awake and OnEnable at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = Component::Make<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds a component made elsewhere (by the serializer).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentType::Cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    /// Depth-first, this object first, children in order; inactive objects skipped by default.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (includeInactive || ch->activeSelf())
                if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive || activeInHierarchy()) CollectInChildren(out, includeInactive);
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (includeInactive || o->activeInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* o = this; o; o = o->parent_)
            if (includeInactive || o->activeInHierarchy()) o->AppendComponents(out);
        return out;
    }

    /// The first active object with this name in the loaded scenes, or nullptr.
    static GameObject* Find(std::string_view name);
    /// The first active object with this tag in the loaded scenes, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Calls f on this object and every descendant, depth-first, parents before children.
    template <class F>
    void ForEachInSubtree(F&& f) {
        f(this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(f);
    }
    /// Takes a detached root as the last child; it joins this object's scene (Awake, OnEnable).
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    /// Sets the owning scene without any lifecycle (used while a subtree moves).
    void SetSceneRaw(Scene* s) {
        if (scene_ != s) {
            WorldChanges::NoteMembership();
            WorldChanges::NoteStructure();
        }
        scene_ = s;
    }

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;

    Component* Attach(std::unique_ptr<Component> c);
    /// Moves this object under `newParent`, or to its scene's roots when null.
    void Reparent(GameObject* newParent);
    /// Lifecycle after a move: joining a scene registers the subtree; activity changes notify.
    void AfterMove(bool wasActive, Scene* oldScene);
    /// The list that owns this object: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>& Siblings() const;
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = ComponentType::Cast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        AppendComponents(out);
        for (auto& ch : children_)
            if (includeInactive || ch->activeSelf()) ch->CollectInChildren(out, includeInactive);
    }

    /// Recomputes activeInHierarchy for this object and its subtree after a change above it.
    void RefreshActiveInHierarchy();

    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Removes an object (with its subtree) or a component at the end of the frame.
void Destroy(Object* object);
inline void Destroy(const Ref<GameObject>& o) { Destroy(o.get()); }
/// Removes at once; for construction tools only (never while the frame loop walks the object).
void DestroyImmediate(Object* object);
/// Keeps a root object (and its subtree) across scene reloads.
void DontDestroyOnLoad(GameObject* root);

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}
template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return gameObject_->GetComponentsInParent<T>(includeInactive);
}
}  // namespace spool
