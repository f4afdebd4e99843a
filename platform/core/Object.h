#pragma once
// Base of scene objects and components: a generation-checked identity that weak references use.
#include <cstddef>
#include <cstdint>

namespace spool {

/// Identity of a live object: a slot index and the generation of that slot. Index 0 is "none".
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
    /// Both parts in one number (used as the owner key of routines).
    std::uint64_t Key() const { return (std::uint64_t(generation) << 32) | index; }
};

/// A scene object or component. Not copyable: copies are made field by field by Instantiate.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    /// Whether Destroy was called; the object lives on until the end of the frame.
    bool isDestroyPending() const { return destroyPending_; }

    /// Whether the object with this identity still exists.
    static bool IsAlive(ObjectId id);
    /// The live object with this identity, or nullptr.
    static Object* Resolve(ObjectId id);
    /// Number of live objects (for leak checks in tests).
    static std::size_t LiveCount();

private:
    friend class Runtime;
    ObjectId id_;
    bool destroyPending_ = false;
};

}  // namespace spool
