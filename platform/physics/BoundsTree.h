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
    };

    void BuildNode(std::uint32_t first, std::uint32_t count, std::int32_t parent);
    void FitLeaf(Node& leaf) const;
    void FitInner(Node& node) const;
    void StoreSlot(std::uint32_t slot);
    void GatherLeaf(const Node& leaf, const Span& query, std::vector<std::uint32_t>& out) const;

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;   // entry numbers, grouped by leaf
    std::vector<std::uint32_t> slotOf_;  // entry -> its position in order_
    // The padded spans again, in order_'s order and axis by axis, so that a leaf's entries are
    // tested in one pass over a few short runs of floats without a branch per entry.
    std::vector<float> slotLo_[3], slotHi_[3];
    std::vector<std::int32_t> leafOf_;   // entry -> its leaf, -1 when kept beside the tree
    std::vector<Span> spans_;            // entry spans as given, padded
    std::vector<std::uint32_t> loose_;   // entries with spans that are not finite
    std::size_t refits_ = 0;
};

}  // namespace spool
