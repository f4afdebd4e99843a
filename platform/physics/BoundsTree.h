#pragma once
// A bounding-volume hierarchy over world-aligned spans, so that a query visits what lies near
// it instead of every collider.
#include <cstdint>
#include <vector>

namespace spool {

/// A world-aligned span: lo[k] <= hi[k] on each axis k, in world units.
struct Span {
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
};

/// A binary tree of spans over entries numbered 0..n-1 (the collider table's entries). Every
/// node's span holds its children's, padded a little, so that rounding in the callers' exact
/// tests never meets an entry the tree left out: Gather returns a superset of the entries a
/// query's exact test accepts, and callers keep deciding with that test. Entries whose spans
/// are not finite (NaN or infinite) are kept beside the tree and always gathered.
///
/// Built in O(n log n); an entry whose span changes is refitted in O(depth) (the tree then
/// loosens, so the owner rebuilds it once many entries have moved).
class BoundsTree {
public:
    /// Builds the tree over `spans` (entry i is spans[i]).
    void Build(const std::vector<Span>& spans);
    /// Replaces entry i's span and widens or narrows the nodes above it. Returns false when
    /// the span moved between finite and not finite, which needs a rebuild.
    bool Update(std::size_t i, const Span& span);
    /// Appends to `out`, in no particular order, every entry whose span may meet `query`.
    void Gather(const Span& query, std::vector<std::uint32_t>& out) const;
    /// Calls run(first, count) for runs of slots (positions in slots()) that together hold
    /// every tree entry whose span may meet `query`; entries kept beside the tree (loose())
    /// are left to the caller. Cheaper than Gather for callers that test the entries
    /// themselves: nothing is copied.
    template <class Run>
    void ForEachRunMeeting(const Span& query, Run&& run) const;

    /// Entry numbers by slot: the entries under a node fill one run of slots.
    const std::vector<std::uint32_t>& slots() const { return order_; }
    /// The slot of entry i; meaningful only for entries in the tree.
    std::uint32_t slotOf(std::size_t i) const { return slotOf_[i]; }
    /// Whether entry i is in the tree (its span is finite), so that it has a slot.
    bool InTree(std::size_t i) const { return leafOf_[i] >= 0; }
    /// Entries whose spans are not finite, kept beside the tree.
    const std::vector<std::uint32_t>& loose() const { return loose_; }

    std::size_t size() const { return leafOf_.size(); }
    /// Entries refitted since the last build.
    std::size_t refits() const { return refits_; }

private:
    struct Node {
        Span span;                // padded, holds every entry below
        std::int32_t parent = -1;
        std::int32_t left = -1;   // -1 for a leaf
        std::int32_t right = -1;
        std::uint32_t first = 0;  // the entries below: order_[first .. first + count)
        std::uint32_t count = 0;
        std::int32_t leaf = -1;   // a leaf's place in the leaf lists
    };

    static bool Meet(const Span& a, const Span& b) {
        return (a.lo[0] <= b.hi[0]) & (a.hi[0] >= b.lo[0]) & (a.lo[1] <= b.hi[1]) & (a.hi[1] >= b.lo[1]) &
               (a.lo[2] <= b.hi[2]) & (a.hi[2] >= b.lo[2]);
    }
    static bool Holds(const Span& outer, const Span& inner) {
        return (outer.lo[0] <= inner.lo[0]) & (outer.hi[0] >= inner.hi[0]) & (outer.lo[1] <= inner.lo[1]) &
               (outer.hi[1] >= inner.hi[1]) & (outer.lo[2] <= inner.lo[2]) & (outer.hi[2] >= inner.hi[2]);
    }
    /// The query as the padded node spans must see it.
    static Span PaddedQuery(const Span& query);

    void BuildNode(std::uint32_t first, std::uint32_t count, std::int32_t parent);
    void FitLeaf(Node& leaf) const;
    void FitInner(Node& node) const;
    void StoreSlot(std::uint32_t slot);
    void GatherLeaf(const Node& leaf, const Span& query, std::vector<std::uint32_t>& out) const;
    /// Walks down from the root to the nodes meeting the padded query `q` that are leaves or
    /// lie wholly inside it, and calls `visit(node)` on each.
    template <class Visit>
    void WalkMeeting(const Span& q, Visit&& visit) const;

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;   // entry numbers, grouped by leaf
    std::vector<std::uint32_t> slotOf_;  // entry -> its position in order_
    // The padded spans again, in order_'s order and axis by axis, so that a leaf's entries are
    // tested in one pass over a few short runs of floats without a branch per entry.
    std::vector<float> slotLo_[3], slotHi_[3];
    std::vector<std::int32_t> leafOf_;   // entry -> its leaf, -1 when kept beside the tree
    std::vector<Span> spans_;            // entry spans as given, padded
    std::vector<std::uint32_t> loose_;   // entries with spans that are not finite
    // The leaves' spans axis by axis and their runs of slots: up to kScanLeaves leaves, a
    // query tests them all in one branch-free pass instead of walking down to them, a branch
    // per node that the query's shape makes hard to foresee.
    static constexpr std::size_t kScanLeaves = 128;
    std::vector<float> leafLo_[3], leafHi_[3];
    std::vector<std::uint32_t> leafFirst_, leafCount_;
    void StoreLeaf(const Node& leaf);
    std::size_t refits_ = 0;
};

template <class Run>
void BoundsTree::ForEachRunMeeting(const Span& query, Run&& run) const {
    if (nodes_.empty()) return;
    const Span q = PaddedQuery(query);
    const std::size_t leaves = leafFirst_.size();
    if (leaves <= kScanLeaves) {
        // Words rather than bools, so that the pass runs four or more leaves at once.
        std::uint32_t meets[kScanLeaves];
        const float *lo0 = leafLo_[0].data(), *lo1 = leafLo_[1].data(), *lo2 = leafLo_[2].data();
        const float *hi0 = leafHi_[0].data(), *hi1 = leafHi_[1].data(), *hi2 = leafHi_[2].data();
        for (std::size_t l = 0; l < leaves; ++l)
            meets[l] = std::uint32_t(lo0[l] <= q.hi[0]) & std::uint32_t(hi0[l] >= q.lo[0]) &
                       std::uint32_t(lo1[l] <= q.hi[1]) & std::uint32_t(hi1[l] >= q.lo[1]) &
                       std::uint32_t(lo2[l] <= q.hi[2]) & std::uint32_t(hi2[l] >= q.lo[2]);
        // The meeting leaves' numbers to the front first: a branch per leaf would be
        // guessed wrong wherever the query's edge falls.
        std::uint32_t meeting[kScanLeaves];
        std::size_t count = 0;
        for (std::size_t l = 0; l < leaves; ++l) {
            meeting[count] = std::uint32_t(l);
            count += meets[l];
        }
        for (std::size_t m = 0; m < count; ++m) run(leafFirst_[meeting[m]], leafCount_[meeting[m]]);
        return;
    }
    WalkMeeting(q, [&](const Node& node) { run(node.first, node.count); });
}

template <class Visit>
void BoundsTree::WalkMeeting(const Span& q, Visit&& visit) const {
    // The tree is balanced by median splits, so 64 levels hold more entries than memory does.
    std::int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (!Meet(node.span, q)) continue;
        // A node wholly inside the query meets it with every entry below (long casts and
        // large overlaps cover much of a level).
        if (node.left < 0 || Holds(q, node.span)) {
            visit(node);
            continue;
        }
        stack[top++] = node.right;
        stack[top++] = node.left;
    }
}

}  // namespace spool
