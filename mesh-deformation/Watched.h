#pragma once
// A field that tells its owner when it is written, so whoever depends on it can tell that
// nothing changed without comparing every value every frame.
#include <concepts>
#include <type_traits>
#include <utility>

namespace spool {

/// A member of `Owner` holding a T. Writing a different value calls `owner->NoteChange()`;
/// (any write, for a T without ==); reading converts to `const T&`. The serializer reaches the stored value through `raw()`,
/// and its writes pass by the note, so the owner's describe notes a change itself.
template <class T, class Owner>
class Watched {
public:
    Watched(Owner* owner, T value) : value_(std::move(value)), owner_(owner) {}
    Watched(const Watched&) = delete;
    /// Copies the value only; the owner stays this field's own.
    Watched& operator=(const Watched& other) { return *this = other.value_; }

    Watched& operator=(T value) {
        if constexpr (std::equality_comparable<T>)
            if (value_ == value) return *this;  // the same value changes nothing
        value_ = std::move(value);
        owner_->NoteChange();
        return *this;
    }
    template <class U>
    Watched& operator+=(const U& delta) {
        return *this = static_cast<T>(value_ + delta);
    }
    template <class U>
    Watched& operator-=(const U& delta) {
        return *this = static_cast<T>(value_ - delta);
    }
    template <class U>
    Watched& operator*=(const U& factor) {
        return *this = static_cast<T>(value_ * factor);
    }

    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    /// The value to change in place (a curve's keys): the change is noted now, before the
    /// write, which is enough for readers that look between frames.
    T& Edit() {
        owner_->NoteChange();
        return value_;
    }
    /// The stored value itself, for the serializer only: writes through it are not noted.
    T& raw() { return value_; }

    /// Members of a class-type value (a curve's keys; a reference's target).
    const T& operator->() const
        requires requires(const T& t) { t.operator->(); }
    {
        return value_;
    }
    const T* operator->() const
        requires(std::is_class_v<T> && !requires(const T& t) { t.operator->(); })
    {
        return &value_;
    }
    /// The target of a reference-like value.
    auto get() const
        requires requires(const T& t) { t.get(); }
    {
        return value_.get();
    }
    explicit operator bool() const
        requires(std::is_class_v<T> && std::is_constructible_v<bool, const T&>)
    {
        return static_cast<bool>(value_);
    }

private:
    T value_;
    Owner* owner_;
};

}  // namespace spool
