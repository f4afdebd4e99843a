#pragma once
// A behaviour attached to a scene object, with the engine's lifecycle calls.
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace spool {

class GameObject;
class Transform;
class Collider;
class Fields;

/// Base of every component. Lifecycle: Awake when created on (or first moved into) an active
/// object, OnEnable/OnDisable as it becomes active and enabled or stops being so, Start just
/// before its first Update, Update every frame, FixedUpdate every physics step, OnDestroy when
/// removed. Owned by its GameObject.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    /// Whether the component itself is switched on (independent of its object's activity).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// The serialised fields of this component (scene files, copies, saving, state dumps).
    virtual void describe(Fields&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    /// Starts a routine owned by this component; its first step runs inside this call. On an
    /// inactive object it logs an error and starts nothing (the handle is empty).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    /// Stops every routine this component started.
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class ComponentType;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable was the last of OnEnable/OnDisable called
    bool registered_ = false;    // known to the runtime's frame loop
    bool frameCalls_ = true;     // false for a Transform, which has no Update of its own
    bool destroyCalled_ = false;
    std::size_t slot_ = 0;       // index in the runtime's component list
    mutable int typeId_ = -1;    // ComponentType's id of the dynamic type, once looked up
};

}  // namespace spool

// The search templates are defined in GameObject.h, which needs Component complete.
#include "platform/core/GameObject.h"
