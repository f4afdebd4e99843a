#include "platform/physics/ColliderTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/WorldChanges.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace spool {
namespace {

// Bit for bit, so that a value that compares unequal to itself (NaN) does not look changed on
// every query; the collider's own cache decides what such a value means.
bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

// The tree is rebuilt once its entries have been refitted this many times over (plus a few)
// since it was built: refitted nodes only grow looser, never wrong, and small moves (a part
// nudged every step) hardly loosen them, so a rebuild every step or two would cost more than it
// saves.
constexpr std::size_t kRefitRoundsBeforeRebuild = 4;
constexpr std::size_t kRefitsBeforeRebuild = 16;

}  // namespace

const ColliderTable& ColliderTable::Current() {
    static ColliderTable table;
    table.Refresh();
    return table;
}

Bounds ColliderTable::bounds(std::size_t i) const {
    Bounds b;
    b.center = {center_[0][i], center_[1][i], center_[2][i]};
    b.extents = {extents_[0][i], extents_[1][i], extents_[2][i]};
    return b;
}

void ColliderTable::Refresh() {
    if (!built_ || worldVersion_ != PhysicsWorld::version()) {
        NoteRegistered();
        Rebuild();
        return;
    }
    const bool membersMayDiffer = membership_ != WorldChanges::membership() ||
                                  structure_ != WorldChanges::structure() ||
                                  shapeChanges_ != PhysicsWorld::shapeChanges();
    if (membersMayDiffer) {
        if (!Sync()) {
            Rebuild();
            return;
        }
    } else if (worldChanges_ != WorldChanges::count()) {
        SyncPoses();
    }
    ReadMeshBounds();
    if (treeStale_ || tree_.refits() > size() * kRefitRoundsBeforeRebuild + kRefitsBeforeRebuild) BuildTree();
}

bool ColliderTable::Sync() {
    for (Seen& s : seen_) {
        const Collider* c = s.collider;
        if ((c->gameObject() != nullptr) != s.hasObject || c->enabled() != s.enabled ||
            c->isQueryable() != s.queryable)
            return false;  // an entry comes or goes: the entries are gathered again
        if (!s.queryable || !s.box) continue;
        const BoxCollider* box = s.box;
        if (box->transform()->worldVersion() == s.worldVersion && SameBits(box->center, s.center) &&
            SameBits(box->size, s.size))
            continue;
        SetBox(s.entry, *box);
        UpdateEntry(s.entry, box->bounds());
        Remember(s);
    }
    NoteCounts();
    return true;
}

void ColliderTable::SyncPoses() {
    for (std::size_t k : queryableBoxes_) {
        Seen& s = seen_[k];
        const BoxCollider* box = s.box;
        if (box->transform()->worldVersion() == s.worldVersion) continue;
        SetBox(s.entry, *box);
        UpdateEntry(s.entry, box->bounds());
        s.worldVersion = box->transform()->worldVersion();
    }
    NoteCounts();
}

void ColliderTable::NoteCounts() {
    // Reading the world boxes may have brought matrices up to date, which counts no change;
    // the counts read now are the ones the table matches.
    worldChanges_ = WorldChanges::count();
    shapeChanges_ = PhysicsWorld::shapeChanges();
    membership_ = WorldChanges::membership();
    structure_ = WorldChanges::structure();
}

void ColliderTable::NoteRegistered() {
    const std::vector<Collider*>& all = PhysicsWorld::colliders();
    seen_.resize(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        seen_[k].collider = all[k];
        seen_[k].box = dynamic_cast<const BoxCollider*>(all[k]);
    }
    worldVersion_ = PhysicsWorld::version();
    built_ = true;
}

void ColliderTable::Remember(Seen& s) const {
    const Collider* c = s.collider;
    s.hasObject = c->gameObject() != nullptr;
    s.enabled = c->enabled();
    s.queryable = c->isQueryable();
    if (!s.box) return;
    s.center = s.box->center;
    s.size = s.box->size;
    if (s.queryable) s.worldVersion = s.box->transform()->worldVersion();
}

void ColliderTable::Rebuild() {
    ++rebuilds_;
    colliders_.clear();
    isBox_.clear();
    boxes_.clear();
    planar_.clear();
    isPlanar_.clear();
    meshEntries_.clear();
    for (int k = 0; k < 3; ++k) {
        center_[k].clear();
        extents_[k].clear();
        lo_[k].clear();
        hi_[k].clear();
    }
    queryableBoxes_.clear();
    for (std::size_t k = 0; k < seen_.size(); ++k) {
        Seen& s = seen_[k];
        Collider* c = const_cast<Collider*>(s.collider);
        s.entry = std::uint32_t(colliders_.size());
        if (c->isQueryable()) {
            Add(c, s.box);
            if (s.box) queryableBoxes_.push_back(k);
        }
        Remember(s);
    }
    BuildTree();
    NoteCounts();
}

void ColliderTable::Add(Collider* c, const BoxCollider* box) {
    const std::size_t i = colliders_.size();
    colliders_.push_back(c);
    isBox_.push_back(box != nullptr);
    boxes_.emplace_back();
    planar_.emplace_back();
    isPlanar_.push_back(0);
    if (box) SetBox(i, *box);
    for (int k = 0; k < 3; ++k) {
        center_[k].push_back(0);
        extents_[k].push_back(0);
        lo_[k].push_back(0);
        hi_[k].push_back(0);
    }
    if (!box) meshEntries_.push_back(i);
    SetBounds(i, box ? box->bounds() : c->bounds());
}

void ColliderTable::SetBox(std::size_t i, const BoxCollider& box) {
    boxes_[i] = box.World();
    const PlanarBox* planar = box.planarWorld();
    isPlanar_[i] = planar != nullptr;
    if (planar) planar_[i] = *planar;
}

void ColliderTable::ReadMeshBounds() {
    for (std::size_t i : meshEntries_) {
        const Bounds b = colliders_[i]->bounds();
        if (!(SameBits(b.center, bounds(i).center) && SameBits(b.extents, bounds(i).extents))) UpdateEntry(i, b);
    }
}

void ColliderTable::SetBounds(std::size_t i, const Bounds& b) {
    for (int k = 0; k < 3; ++k) {
        center_[k][i] = b.center[k];
        extents_[k][i] = b.extents[k];
        lo_[k][i] = b.center[k] - b.extents[k];
        hi_[k][i] = b.center[k] + b.extents[k];
    }
}

void ColliderTable::UpdateEntry(std::size_t i, const Bounds& b) {
    SetBounds(i, b);
    if (!tree_.Update(i, span(i)))
        treeStale_ = true;  // rebuilt before the next query
    else if (tree_.InTree(i))
        StoreSlot(i);
}

void ColliderTable::BuildTree() {
    std::vector<Span> spans(size());
    for (std::size_t i = 0; i < spans.size(); ++i) spans[i] = span(i);
    tree_.Build(spans);
    treeStale_ = false;
    // A chunk's worth of room past the last slot: MarkMeeting reads whole chunks.
    const std::size_t room = tree_.slots().size() + kChunk;
    for (int k = 0; k < 3; ++k) {
        slotCenter_[k].assign(room, 0);
        slotExtents_[k].assign(room, 0);
    }
    slotEntry_.assign(room, 0);
    std::copy(tree_.slots().begin(), tree_.slots().end(), slotEntry_.begin());
    for (std::uint32_t i : tree_.slots()) StoreSlot(i);
}

void ColliderTable::StoreSlot(std::size_t i) {
    const std::uint32_t slot = tree_.slotOf(i);
    for (int k = 0; k < 3; ++k) {
        slotCenter_[k][slot] = center_[k][i];
        slotExtents_[k][slot] = extents_[k][i];
    }
}

void ColliderTable::MarkMeeting(const Bounds& b) const {
    meeting_.resize(size() + kChunk);
    nearBits_.resize((size() + 63) / 64);
    std::uint32_t* kept = meeting_.data();
    std::size_t count = 0;
    for (std::uint32_t i : tree_.loose())
        if (BoundsMeet(i, b)) kept[count++] = i;
    const Span query{{b.center.x - b.extents.x, b.center.y - b.extents.y, b.center.z - b.extents.z},
                     {b.center.x + b.extents.x, b.center.y + b.extents.y, b.center.z + b.extents.z}};
    const float *cx = slotCenter_[0].data(), *cy = slotCenter_[1].data(), *cz = slotCenter_[2].data();
    const float *ex = slotExtents_[0].data(), *ey = slotExtents_[1].data(), *ez = slotExtents_[2].data();
    const std::uint32_t* entries = slotEntry_.data();
    tree_.ForEachRunMeeting(query, [&](std::uint32_t first, std::uint32_t runLength) {
        // BoundsMeet on slots, a whole chunk at a time (slots past the run are tested and
        // dropped): the tests in one pass that runs four or more slots at once, then every
        // entry of the chunk written and the count moved on only past those that meet,
        // without a branch per entry.
        for (std::uint32_t base = first; base < first + runLength; base += kChunk) {
            const std::uint32_t inRun = first + runLength - base;
            std::uint32_t meets[kChunk];
            for (std::uint32_t k = 0; k < kChunk; ++k) {
                const std::uint32_t s = base + k;
                meets[k] = std::uint32_t(k < inRun) &
                           std::uint32_t(std::fabs(b.center.x - cx[s]) <= b.extents.x + ex[s]) &
                           std::uint32_t(std::fabs(b.center.y - cy[s]) <= b.extents.y + ey[s]) &
                           std::uint32_t(std::fabs(b.center.z - cz[s]) <= b.extents.z + ez[s]);
            }
            for (std::uint32_t k = 0; k < kChunk; ++k) {
                kept[count] = entries[base + k];
                count += meets[k];
            }
        }
    });
    for (std::size_t k = 0; k < count; ++k) nearBits_[kept[k] / 64] |= std::uint64_t(1) << (kept[k] % 64);
}

Span ColliderTable::span(std::size_t i) const {
    return Span{{lo_[0][i], lo_[1][i], lo_[2][i]}, {hi_[0][i], hi_[1][i], hi_[2][i]}};
}

const std::vector<std::uint32_t>& ColliderTable::Near(const Span& s) const {
    near_.clear();
    tree_.Gather(s, near_);
    // Into creation order through a bit per entry: cheaper than sorting the few dozen a cast
    // gathers, and the words between the first and last one gathered are all it reads.
    nearBits_.resize((size() + 63) / 64);
    std::size_t first = nearBits_.size(), last = 0;
    for (std::uint32_t i : near_) {
        nearBits_[i / 64] |= std::uint64_t(1) << (i % 64);
        first = std::min<std::size_t>(first, i / 64);
        last = std::max<std::size_t>(last, i / 64);
    }
    near_.clear();
    for (std::size_t w = first; w <= last && w < nearBits_.size(); ++w) {
        for (std::uint64_t bits = nearBits_[w]; bits != 0; bits &= bits - 1)
            near_.push_back(std::uint32_t(w * 64 + std::size_t(std::countr_zero(bits))));
        nearBits_[w] = 0;
    }
    return near_;
}

bool ColliderTable::SpansMeet(std::size_t j, const Span& s) const {
    return (int(lo_[0][j] <= s.hi[0]) & int(hi_[0][j] >= s.lo[0]) & int(lo_[1][j] <= s.hi[1]) &
            int(hi_[1][j] >= s.lo[1]) & int(lo_[2][j] <= s.hi[2]) & int(hi_[2][j] >= s.lo[2])) != 0;
}

}  // namespace spool
