#pragma once
// The queryable colliders and their world shapes side by side, for the scene queries.
#include <cstdint>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/physics/OrientedBox.h"

namespace spool {

class BoxCollider;
class Collider;

/// Every queryable collider (enabled, on an active object in a scene) in creation order, with
/// its world bounds column by column and, for a box, a copy of its world box.
///
/// Reached one by one through their objects and transforms, the colliders cost a cache miss
/// each on every query; the table keeps what queries read in a few flat arrays instead and
/// rebuilds them only when something they were made from may have changed since:
/// - a collider was made or removed (PhysicsWorld::version),
/// - a transform moved, or an object's activity or scene changed (WorldChanges::count),
/// - a collider's own enabled flag or object, or a box's centre or size (compared with what
///   the table was built from on every query; they change without telling anyone).
/// Mesh colliders' bounds are read again on every query, since their meshes change silently.
///
/// The entries are what the colliders' own caches hold, so queries over the table see exactly
/// the shapes the colliders would report. Main thread only.
class ColliderTable {
public:
    /// The table as of now, brought up to date first. Valid until the scene next changes.
    static const ColliderTable& Current();

    std::size_t size() const { return colliders_.size(); }
    Collider* collider(std::size_t i) const { return colliders_[i]; }
    /// The world box of entry i; nullptr for a mesh collider.
    const OrientedBox* worldBox(std::size_t i) const { return isBox_[i] ? &boxes_[i] : nullptr; }
    /// The world-aligned box of entry i.
    Bounds bounds(std::size_t i) const;

    /// Calls f(i) for every entry whose bounds meet `b` (as physics::BoundsOverlap decides),
    /// in creation order. The bounds test runs over all entries first as one straight loop.
    template <class F>
    void ForEachMeeting(const Bounds& b, F&& f) const {
        MarkMeeting(b);
        const unsigned char* marks = marks_.data();
        for (std::size_t i = 0, n = size(); i < n; ++i)
            if (marks[i]) f(i);
    }

    /// Marks, for every entry j, whether its bounds meet entry i's, comparing their spans
    /// (centre minus and plus extents) axis by axis, as the trigger pass does.
    void MarkSpansMeeting(std::size_t i, std::vector<unsigned char>& marks) const;

    /// Times the table was rebuilt (for tests of when it refreshes).
    std::uint64_t rebuilds() const { return rebuilds_; }

private:
    /// What the table saw of one registered collider when it was last built.
    struct Seen {
        const Collider* collider = nullptr;
        const BoxCollider* box = nullptr;  // the same collider when it is a box
        bool hasObject = false;
        bool enabled = false;
        Vector3 center{0}, size{0};
    };

    void Refresh();
    bool CollidersUnchanged() const;
    void Rebuild();
    void NoteRegistered();
    void Add(Collider* c, const BoxCollider* box);
    void ReadMeshBounds();
    void SetBounds(std::size_t i, const Bounds& b);
    void MarkMeeting(const Bounds& b) const;

    std::uint64_t worldVersion_ = 0;
    std::uint64_t worldChanges_ = 0;
    bool built_ = false;
    std::uint64_t rebuilds_ = 0;
    std::vector<Seen> seen_;  // every registered collider, in registry order

    std::vector<Collider*> colliders_;
    std::vector<unsigned char> isBox_;
    std::vector<OrientedBox> boxes_;  // unused for mesh entries
    std::vector<float> center_[3], extents_[3];
    std::vector<float> lo_[3], hi_[3];  // centre minus and plus extents
    std::vector<std::size_t> meshEntries_;
    mutable std::vector<unsigned char> marks_;
};

}  // namespace spool
