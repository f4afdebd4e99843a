#pragma once
// Weak, generation-checked references to scene objects and components.
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Object.h"

namespace spool {

/// A weak reference: reads empty once its target is removed (at the end of the frame of a
/// Destroy, at once after DestroyImmediate or a scene reload). Cheap to copy and test.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or nullptr when it is gone or was never set.
    T* get() const { return ptr_ && Object::IsAlive(id_) ? ptr_ : nullptr; }
    /// The target; dereferencing an empty reference is a programming error and stops the program.
    T* operator->() const {
        T* p = get();
        if (!p) {
            std::fprintf(stderr, "fatal: dereferenced an empty Ref<%s>; test it first\n", typeid(T).name());
            std::abort();
        }
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Identity of the target it was set to (even when gone).
    ObjectId id() const { return id_; }
    /// The target as U when it is one, else an empty reference.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    void Reset() { *this = Ref(); }

    /// Two references are equal when they read the same target; all empty references are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    ObjectId id_{};
};

}  // namespace spool
