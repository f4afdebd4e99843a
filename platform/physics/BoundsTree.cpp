#include "platform/physics/BoundsTree.h"

#include <algorithm>
#include <cmath>

namespace spool {
namespace {

// Leaves hold up to this many entries: testing a run of spans in one branch-free pass is
// cheaper than a level more of nodes, each a branch that the query's shape makes hard to
// foresee.
constexpr std::uint32_t kLeafSize = 16;
// Spans are widened by this fraction of their largest coordinate (about 170 float steps), far
// more than the rounding of the callers' exact tests, which sum and compare a few such numbers.
constexpr float kPadding = 1e-5f;
constexpr float kSmallestPadding = 1e-30f;

bool IsFinite(const Span& s) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(s.lo[k]) || !std::isfinite(s.hi[k])) return false;
    return true;
}

Span Padded(const Span& s) {
    Span p;
    for (int k = 0; k < 3; ++k) {
        const float pad = std::max(std::fabs(s.lo[k]), std::fabs(s.hi[k])) * kPadding + kSmallestPadding;
        p.lo[k] = s.lo[k] - pad;
        p.hi[k] = s.hi[k] + pad;
    }
    return p;
}

void Grow(Span& into, const Span& s) {
    for (int k = 0; k < 3; ++k) {
        into.lo[k] = std::min(into.lo[k], s.lo[k]);
        into.hi[k] = std::max(into.hi[k], s.hi[k]);
    }
}

constexpr Span kEmpty{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};

}  // namespace

void BoundsTree::Build(const std::vector<Span>& spans) {
    nodes_.clear();
    order_.clear();
    loose_.clear();
    for (int k = 0; k < 3; ++k) {
        leafLo_[k].clear();
        leafHi_[k].clear();
    }
    leafFirst_.clear();
    leafCount_.clear();
    refits_ = 0;
    spans_.resize(spans.size());
    leafOf_.assign(spans.size(), -1);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (IsFinite(spans[i])) {
            spans_[i] = Padded(spans[i]);
            order_.push_back(std::uint32_t(i));
        } else {
            spans_[i] = spans[i];
            loose_.push_back(std::uint32_t(i));
        }
    }
    if (order_.empty()) return;
    nodes_.reserve(order_.size());
    nodes_.emplace_back();
    BuildNode(0, std::uint32_t(order_.size()), -1);
    slotOf_.assign(spans.size(), 0);
    for (int k = 0; k < 3; ++k) {
        slotLo_[k].resize(order_.size());
        slotHi_[k].resize(order_.size());
    }
    for (std::uint32_t slot = 0; slot < order_.size(); ++slot) {
        slotOf_[order_[slot]] = slot;
        StoreSlot(slot);
    }
}

void BoundsTree::StoreSlot(std::uint32_t slot) {
    const Span& s = spans_[order_[slot]];
    for (int k = 0; k < 3; ++k) {
        slotLo_[k][slot] = s.lo[k];
        slotHi_[k][slot] = s.hi[k];
    }
}

void BoundsTree::BuildNode(std::uint32_t first, std::uint32_t count, std::int32_t parent) {
    // The node is the last one made: its parent made it just before (or Build did, the root).
    const std::int32_t self = std::int32_t(nodes_.size()) - 1;
    nodes_[self].parent = parent;
    nodes_[self].first = first;
    nodes_[self].count = count;
    if (count <= kLeafSize) {
        Node& leaf = nodes_[self];
        for (std::uint32_t k = first; k < first + count; ++k) leafOf_[order_[k]] = self;
        FitLeaf(leaf);
        leaf.leaf = std::int32_t(leafFirst_.size());
        leafFirst_.push_back(first);
        leafCount_.push_back(count);
        for (int k = 0; k < 3; ++k) {
            leafLo_[k].push_back(0);
            leafHi_[k].push_back(0);
        }
        StoreLeaf(leaf);
        return;
    }
    // Split at the median centre along the axis where the centres spread most.
    Span centres = kEmpty;
    for (std::uint32_t k = first; k < first + count; ++k) {
        const Span& s = spans_[order_[k]];
        Span c;
        for (int a = 0; a < 3; ++a) c.lo[a] = c.hi[a] = 0.5f * s.lo[a] + 0.5f * s.hi[a];
        Grow(centres, c);
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (centres.hi[a] - centres.lo[a] > centres.hi[axis] - centres.lo[axis]) axis = a;
    const std::uint32_t half = count / 2;
    auto begin = order_.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [&](std::uint32_t x, std::uint32_t y) {
        return spans_[x].lo[axis] + spans_[x].hi[axis] < spans_[y].lo[axis] + spans_[y].hi[axis];
    });
    nodes_.emplace_back();
    const std::int32_t left = std::int32_t(nodes_.size()) - 1;
    BuildNode(first, half, self);
    nodes_.emplace_back();
    const std::int32_t right = std::int32_t(nodes_.size()) - 1;
    BuildNode(first + half, count - half, self);
    nodes_[self].left = left;
    nodes_[self].right = right;
    FitInner(nodes_[self]);
}

void BoundsTree::FitLeaf(Node& leaf) const {
    leaf.span = kEmpty;
    for (std::uint32_t k = leaf.first; k < leaf.first + leaf.count; ++k) Grow(leaf.span, spans_[order_[k]]);
}

void BoundsTree::StoreLeaf(const Node& leaf) {
    for (int k = 0; k < 3; ++k) {
        leafLo_[k][std::size_t(leaf.leaf)] = leaf.span.lo[k];
        leafHi_[k][std::size_t(leaf.leaf)] = leaf.span.hi[k];
    }
}

void BoundsTree::FitInner(Node& node) const {
    node.span = nodes_[node.left].span;
    Grow(node.span, nodes_[node.right].span);
}

bool BoundsTree::Update(std::size_t i, const Span& span) {
    const bool finite = IsFinite(span);
    if (finite != (leafOf_[i] >= 0)) return false;
    ++refits_;
    if (!finite) {
        spans_[i] = span;
        return true;
    }
    spans_[i] = Padded(span);
    StoreSlot(slotOf_[i]);
    std::int32_t n = leafOf_[i];
    FitLeaf(nodes_[n]);
    StoreLeaf(nodes_[n]);
    for (n = nodes_[n].parent; n >= 0; n = nodes_[n].parent) FitInner(nodes_[n]);
    return true;
}

void BoundsTree::GatherLeaf(const Node& leaf, const Span& q, std::vector<std::uint32_t>& out) const {
    // Every entry is written and the count moves on only past those that meet the query.
    const std::size_t base = out.size();
    out.resize(base + leaf.count);
    std::uint32_t* kept = out.data() + base;
    std::size_t count = 0;
    const float *lo0 = slotLo_[0].data(), *lo1 = slotLo_[1].data(), *lo2 = slotLo_[2].data();
    const float *hi0 = slotHi_[0].data(), *hi1 = slotHi_[1].data(), *hi2 = slotHi_[2].data();
    for (std::uint32_t k = leaf.first; k < leaf.first + leaf.count; ++k) {
        const bool meets = (lo0[k] <= q.hi[0]) & (hi0[k] >= q.lo[0]) & (lo1[k] <= q.hi[1]) &
                           (hi1[k] >= q.lo[1]) & (lo2[k] <= q.hi[2]) & (hi2[k] >= q.lo[2]);
        kept[count] = order_[k];
        count += meets;
    }
    out.resize(base + count);
}

Span BoundsTree::PaddedQuery(const Span& query) {
    return IsFinite(query) ? Padded(query) : query;
}

void BoundsTree::Gather(const Span& query, std::vector<std::uint32_t>& out) const {
    out.insert(out.end(), loose_.begin(), loose_.end());
    if (nodes_.empty()) return;
    const Span q = PaddedQuery(query);
    WalkMeeting(q, [&](const Node& node) {
        if (Holds(q, node.span))
            out.insert(out.end(), order_.begin() + node.first, order_.begin() + node.first + node.count);
        else
            GatherLeaf(node, q, out);  // a leaf the query cuts: its entries one by one
    });
}

}  // namespace spool
