#pragma once
// A scene-wide count of the changes that caches of world shapes must notice.
#include <cstdint>

namespace spool {

/// Moves on whenever a transform's world matrix may have changed (its pose or the pose of an
/// ancestor was set, it was re-parented, it was made) and whenever an object becomes active or
/// inactive in the hierarchy or joins or leaves a scene. While the count stands still, every
/// world matrix, activeInHierarchy() and scene() reads as it did, so a cache of world shapes
/// that remembers the count it was built at may skip checking them object by object.
/// Component fields (a collider's size) are not counted: caches compare those themselves;
/// switching a component on or off is counted apart, in switches(). Main thread only, like
/// the scene it counts.
class WorldChanges {
public:
    static std::uint64_t count() { return count_; }
    /// Counts one change; the number returned was never returned before.
    static std::uint64_t Note() { return ++count_; }

    /// Moves on whenever the shape of any scene tree changes: a component joins or leaves a
    /// runtime, an object is re-parented or moved among its siblings, a runtime is made or
    /// ends. While it stands still, every walk of the trees meets the same objects and
    /// components in the same order, so a flat list made by one walk stands for the next.
    static std::uint64_t structure() { return structure_; }
    static void NoteStructure() { ++structure_; }

    /// Moves on whenever an object becomes active or inactive in the hierarchy or joins or
    /// leaves a scene (each such change also moves count()). While it and structure() stand
    /// still, every object's activeInHierarchy() and scene() read as they did, so a cache that
    /// only needs poses to be fresh can look at the poses alone when count() moves.
    static std::uint64_t membership() { return membership_; }
    static void NoteMembership() {
        ++membership_;
        Note();
    }

    /// Moves on whenever a component is switched on or off (Component::SetEnabled). While it
    /// and membership() stand still, every isActiveAndEnabled() reads as it did.
    static std::uint64_t switches() { return switches_; }
    static void NoteSwitch() { ++switches_; }

private:
    static inline std::uint64_t switches_ = 0;
    static inline std::uint64_t count_ = 0;
    static inline std::uint64_t structure_ = 0;
    static inline std::uint64_t membership_ = 0;
};

}  // namespace spool
