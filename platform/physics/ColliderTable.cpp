#include "platform/physics/ColliderTable.h"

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

/// marks[j] = whether span j (lx..hx, ly..hy, lz..hz) meets the span lo..hi. The marks are
/// declared apart from the floats so that the loop runs at full vector width.
void MarkSpans(const float (&lo)[3], const float (&hi)[3], const std::vector<float> (&los)[3],
               const std::vector<float> (&his)[3], std::size_t n, unsigned char* __restrict marks) {
    const float* __restrict lx = los[0].data();
    const float* __restrict ly = los[1].data();
    const float* __restrict lz = los[2].data();
    const float* __restrict hx = his[0].data();
    const float* __restrict hy = his[1].data();
    const float* __restrict hz = his[2].data();
    const float tlx = lo[0], tly = lo[1], tlz = lo[2], thx = hi[0], thy = hi[1], thz = hi[2];
    for (std::size_t j = 0; j < n; ++j)
        marks[j] = (lx[j] <= thx) & (hx[j] >= tlx) & (ly[j] <= thy) & (hy[j] >= tly) & (lz[j] <= thz) &
                   (hz[j] >= tlz);
}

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
    const bool registryChanged = !built_ || worldVersion_ != PhysicsWorld::version();
    if (registryChanged) NoteRegistered();
    if (registryChanged || worldChanges_ != WorldChanges::count() || !CollidersUnchanged())
        Rebuild();
    else
        ReadMeshBounds();
}

bool ColliderTable::CollidersUnchanged() const {
    for (const Seen& s : seen_) {
        const Collider* c = s.collider;
        if (c->enabled() != s.enabled || (c->gameObject() != nullptr) != s.hasObject) return false;
        if (s.box && (!SameBits(s.box->center, s.center) || !SameBits(s.box->size, s.size))) return false;
    }
    return true;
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

void ColliderTable::Rebuild() {
    ++rebuilds_;
    colliders_.clear();
    isBox_.clear();
    boxes_.clear();
    meshEntries_.clear();
    for (int k = 0; k < 3; ++k) {
        center_[k].clear();
        extents_[k].clear();
        lo_[k].clear();
        hi_[k].clear();
    }
    for (Seen& s : seen_) {
        Collider* c = const_cast<Collider*>(s.collider);
        s.hasObject = c->gameObject() != nullptr;
        s.enabled = c->enabled();
        if (s.box) {
            s.center = s.box->center;
            s.size = s.box->size;
        }
        if (c->isQueryable()) Add(c, s.box);
    }
    // Reading the world boxes above may have brought matrices up to date, which counts no
    // change; the count read now is the one the table matches.
    worldChanges_ = WorldChanges::count();
}

void ColliderTable::Add(Collider* c, const BoxCollider* box) {
    const std::size_t i = colliders_.size();
    colliders_.push_back(c);
    isBox_.push_back(box != nullptr);
    boxes_.push_back(box ? box->World() : OrientedBox{});
    for (int k = 0; k < 3; ++k) {
        center_[k].push_back(0);
        extents_[k].push_back(0);
        lo_[k].push_back(0);
        hi_[k].push_back(0);
    }
    if (!box) meshEntries_.push_back(i);
    SetBounds(i, box ? box->bounds() : c->bounds());
}

void ColliderTable::ReadMeshBounds() {
    for (std::size_t i : meshEntries_) SetBounds(i, colliders_[i]->bounds());
}

void ColliderTable::SetBounds(std::size_t i, const Bounds& b) {
    for (int k = 0; k < 3; ++k) {
        center_[k][i] = b.center[k];
        extents_[k][i] = b.extents[k];
        lo_[k][i] = b.center[k] - b.extents[k];
        hi_[k][i] = b.center[k] + b.extents[k];
    }
}

void ColliderTable::MarkMeeting(const Bounds& b) const {
    const std::size_t n = size();
    marks_.resize(n);
    unsigned char* marks = marks_.data();
    const float bx = b.center.x, by = b.center.y, bz = b.center.z;
    const float ex = b.extents.x, ey = b.extents.y, ez = b.extents.z;
    const float *cx = center_[0].data(), *cy = center_[1].data(), *cz = center_[2].data();
    const float *hx = extents_[0].data(), *hy = extents_[1].data(), *hz = extents_[2].data();
    // The same sums and comparisons as physics::BoundsOverlap, without branches.
    for (std::size_t j = 0; j < n; ++j)
        marks[j] = static_cast<unsigned char>(int(std::fabs(bx - cx[j]) <= ex + hx[j]) &
                                              int(std::fabs(by - cy[j]) <= ey + hy[j]) &
                                              int(std::fabs(bz - cz[j]) <= ez + hz[j]));
}

void ColliderTable::MarkSpansMeeting(std::size_t i, std::vector<unsigned char>& marks) const {
    marks.resize(size());
    const float lo[3] = {lo_[0][i], lo_[1][i], lo_[2][i]};
    const float hi[3] = {hi_[0][i], hi_[1][i], hi_[2][i]};
    MarkSpans(lo, hi, lo_, hi_, size(), marks.data());
}

}  // namespace spool
