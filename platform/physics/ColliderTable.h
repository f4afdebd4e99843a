#pragma once
// The queryable colliders and their world shapes side by side, for the scene queries.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/physics/BoundsTree.h"
#include "platform/physics/OrientedBox.h"
#include "platform/physics/PlanarBox.h"

namespace spool {

class BoxCollider;
class Collider;

/// Every queryable collider (enabled, on an active object in a scene) in creation order, with
/// its world bounds column by column, for a box a copy of its world box, and a tree over the
/// bounds so that a query visits only what lies near it.
///
/// Reached one by one through their objects and transforms, the colliders cost a cache miss
/// each on every query; the table keeps what queries read in a few flat arrays instead and
/// brings them up to date only when something they were made from may have changed since:
/// - a collider was made or removed (PhysicsWorld::version): everything is gathered again;
/// - an object's activity or scene changed, a tree changed shape (WorldChanges::membership,
///   structure), or a collider's own shape or switch was set (PhysicsWorld::shapeChanges):
///   every collider is compared with what the table saw, the changed ones refitted in place
///   (all gathered again when one became queryable or stopped being so);
/// - only transforms moved (WorldChanges::count): the queryable boxes' poses alone are
///   compared, and the moved ones refitted; colliders outside the scenes cost nothing.
/// Mesh colliders' bounds are read again on every query, since their meshes change silently.
///
/// The entries are what the colliders' own caches hold, so queries over the table see exactly
/// the shapes the colliders would report, and the same colliders a test of every entry would
/// find. Main thread only.
class ColliderTable {
public:
    /// The table as of now, brought up to date first. Valid until the scene next changes.
    static const ColliderTable& Current();

    std::size_t size() const { return colliders_.size(); }
    Collider* collider(std::size_t i) const { return colliders_[i]; }
    /// The world box of entry i; nullptr for a mesh collider.
    const OrientedBox* worldBox(std::size_t i) const { return isBox_[i] ? &boxes_[i] : nullptr; }
    /// The world box of entry i in planar form; nullptr unless it is a box turned about z only.
    const PlanarBox* planarBox(std::size_t i) const { return isPlanar_[i] ? &planar_[i] : nullptr; }
    /// The world-aligned box of entry i.
    Bounds bounds(std::size_t i) const;

    /// Calls f(i) for every entry whose bounds meet `b` (as physics::BoundsOverlap decides),
    /// in creation order. f must not query the table.
    template <class F>
    void ForEachMeeting(const Bounds& b, F&& f) const {
        MarkMeeting(b);
        for (std::size_t w = 0; w < nearBits_.size(); ++w) {
            std::uint64_t bits = nearBits_[w];
            nearBits_[w] = 0;
            for (; bits != 0; bits &= bits - 1) f(w * 64 + std::size_t(std::countr_zero(bits)));
        }
    }

    /// Calls f(j) for every other entry j whose bounds meet entry i's, comparing their spans
    /// (centre minus and plus extents) axis by axis, in creation order.
    template <class F>
    void ForEachSpanMeeting(std::size_t i, F&& f) const {
        const Span own = span(i);
        for (std::uint32_t j : Near(own))
            if (j != i && SpansMeet(j, own)) f(j);
    }

    /// Every entry whose bounds may meet `span` (more may come than meet it), in creation order.
    /// Valid until the next call.
    const std::vector<std::uint32_t>& Near(const Span& span) const;

    /// Times the table was gathered anew (for tests of when it refreshes).
    std::uint64_t rebuilds() const { return rebuilds_; }

private:
    /// What the table saw of one registered collider when it last looked.
    struct Seen {
        const Collider* collider = nullptr;
        const BoxCollider* box = nullptr;  // the same collider when it is a box
        bool hasObject = false;
        bool enabled = false;
        bool queryable = false;
        std::uint64_t worldVersion = 0;  // its transform's, for a queryable box
        std::uint32_t entry = 0;         // its entry, when queryable
        Vector3 center{0}, size{0};
    };

    void Refresh();
    bool Sync();
    void SyncPoses();
    void NoteCounts();
    void Rebuild();
    void NoteRegistered();
    void Add(Collider* c, const BoxCollider* box);
    void SetBox(std::size_t i, const BoxCollider& box);
    void Remember(Seen& s) const;
    void ReadMeshBounds();
    void SetBounds(std::size_t i, const Bounds& b);
    void UpdateEntry(std::size_t i, const Bounds& b);
    void BuildTree();
    Span span(std::size_t i) const;
    bool BoundsMeet(std::size_t i, const Bounds& b) const {
        // The same sums and comparisons as physics::BoundsOverlap; inline, as every cast
        // candidate passes through it.
        // Bitwise on ints, not logical: no branch per axis.
        return (int(std::fabs(b.center.x - center_[0][i]) <= b.extents.x + extents_[0][i]) &
                int(std::fabs(b.center.y - center_[1][i]) <= b.extents.y + extents_[1][i]) &
                int(std::fabs(b.center.z - center_[2][i]) <= b.extents.z + extents_[2][i])) != 0;
    }
    bool SpansMeet(std::size_t j, const Span& s) const;
    /// Sets the bit in nearBits_ of every entry whose bounds meet `b`.
    void MarkMeeting(const Bounds& b) const;
    void StoreSlot(std::size_t i);

    std::uint64_t worldVersion_ = 0;
    std::uint64_t worldChanges_ = 0;
    std::uint64_t shapeChanges_ = 0;
    std::uint64_t membership_ = 0;
    std::uint64_t structure_ = 0;
    bool built_ = false;
    bool treeStale_ = false;
    std::uint64_t rebuilds_ = 0;
    std::vector<Seen> seen_;  // every registered collider, in registry order
    std::vector<std::size_t> queryableBoxes_;  // positions in seen_ of the queryable boxes

    std::vector<Collider*> colliders_;
    std::vector<unsigned char> isBox_;
    std::vector<OrientedBox> boxes_;  // unused for mesh entries
    std::vector<PlanarBox> planar_;   // used where isPlanar_ is set
    std::vector<unsigned char> isPlanar_;
    std::vector<float> center_[3], extents_[3];
    std::vector<float> lo_[3], hi_[3];  // centre minus and plus extents
    std::vector<std::size_t> meshEntries_;
    BoundsTree tree_;
    // The bounds again in the tree's slot order, so that a run of slots the tree hands out is
    // tested in one pass over short runs of floats.
    static constexpr std::uint32_t kChunk = 16;  // slots MarkMeeting tests at once
    std::vector<float> slotCenter_[3], slotExtents_[3];
    std::vector<std::uint32_t> slotEntry_;  // the tree's slots, with room for a chunk past them
    mutable std::vector<std::uint32_t> meeting_;  // scratch of MarkMeeting, a place per entry and a chunk
    mutable std::vector<std::uint32_t> near_;
    mutable std::vector<std::uint64_t> nearBits_;  // all zero between queries
};

}  // namespace spool
