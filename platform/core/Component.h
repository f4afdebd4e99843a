#pragma once
// A behaviour attached to a scene object, with the engine's lifecycle calls.
#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>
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

    /// The frame calls a component type may have, as bits of a mask.
    enum FrameCall : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAllFrameCalls = 7 };
    /// The frame calls T overrides. One it cannot see (a private override) counts as present.
    template <class T>
    static constexpr std::uint8_t FrameCallsOf() {
        return (InheritsUpdate<T> ? 0 : kUpdate) | (InheritsLateUpdate<T> ? 0 : kLateUpdate) |
               (InheritsFixedUpdate<T> ? 0 : kFixedUpdate);
    }
    /// A new T that the frame loop visits only for the frame calls T has. A component made any
    /// other way is visited for all of them.
    template <class T, class... Args>
    static std::unique_ptr<T> Make(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Component&>(*made).frameCalls_ = FrameCallsOf<T>();
        return made;
    }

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
    template <class T>
    static constexpr bool InheritsUpdate = requires {
        { &T::Update } -> std::same_as<void (Component::*)()>;
    };
    template <class T>
    static constexpr bool InheritsLateUpdate = requires {
        { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
    };
    template <class T>
    static constexpr bool InheritsFixedUpdate = requires {
        { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
    };

    friend class GameObject;
    friend class Runtime;
    friend class ComponentType;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable was the last of OnEnable/OnDisable called
    bool registered_ = false;    // known to the runtime's frame loop
    std::uint8_t frameCalls_ = kAllFrameCalls;  // the FrameCall bits the type may override
    bool destroyCalled_ = false;
    std::size_t slot_ = 0;        // index in the runtime's component list
    std::size_t callerSlot_ = 0;  // index in the runtime's list of components with frame calls
    mutable int typeId_ = -1;    // ComponentType's id of the dynamic type, once looked up
};

}  // namespace spool

// The search templates are defined in GameObject.h, which needs Component complete.
#include "platform/core/GameObject.h"
