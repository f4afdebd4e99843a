#pragma once
// The registry of every collider in creation order.
#include <cstdint>
#include <vector>

namespace spool {

class Collider;

/// Every existing collider, in creation order. Colliders join and leave on their own; the list
/// lets queries run without a frame loop.
class PhysicsWorld {
public:
    /// Adds a collider at the end; returns its creation index.
    static std::uint64_t Register(Collider* collider);
    static void Unregister(Collider* collider);
    /// Every collider, queryable or not, oldest first. Do not keep the reference across changes.
    static const std::vector<Collider*>& colliders();
    /// A number that changes whenever a collider joins or leaves the list.
    static std::uint64_t version();
    /// A number that changes whenever a collider's own shape or switch may have changed: a
    /// box's centre or size was set, a collider was enabled or disabled. Moves of objects are
    /// counted by WorldChanges instead.
    static std::uint64_t shapeChanges();
    static void NoteShapeChanged();
};

}  // namespace spool
