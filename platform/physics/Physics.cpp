#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderTable.h"
#include "platform/physics/OrientedBox.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PlanarBox.h"
#include "platform/physics/ShapeQueries.h"

namespace spool {
namespace {

// Casts longer than this are treated as unbounded; it keeps swept bounds finite.
constexpr float kLongestCast = 1e18f;
// Rays reach this far at most when looking for what they may meet; beyond it lies nothing a
// float position can hold once a unit direction is added.
constexpr float kLongestRay = 1e37f;

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The world-aligned box around the part of the ray a cast can reach.
Span RaySpan(const Ray& ray, float maxDistance) {
    const float reach = std::min(maxDistance, kLongestRay);
    Span s;
    for (int k = 0; k < 3; ++k) {
        // A coordinate the ray does not move along stays put (no zero times infinity).
        const float end = ray.direction[k] == 0 ? ray.origin[k] : ray.origin[k] + ray.direction[k] * reach;
        s.lo[k] = std::min(ray.origin[k], end);
        s.hi[k] = std::max(ray.origin[k], end);
    }
    return s;
}

// Up to this many hits an insertion sort beats a merge sort and needs no buffer.
constexpr size_t kInsertionSortLimit = 64;

bool Nearer(const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
}

void SortByDistance(std::vector<RaycastHit>& hits) {
    // Stable: the collider list is in creation order, so ties keep it. Casts mostly start
    // inside what they report: those hits (distance 0) keep their list order at the front,
    // and only the others are sorted behind them, however many the cast met.
    thread_local std::vector<RaycastHit> later;
    later.clear();
    size_t zeros = 0;
    for (const RaycastHit& hit : hits) {
        if (hit.distance <= 0)
            hits[zeros++] = hit;
        else
            later.push_back(hit);
    }
    if (later.size() > kInsertionSortLimit) {
        std::stable_sort(later.begin(), later.end(), Nearer);
        std::copy(later.begin(), later.end(), hits.begin() + std::ptrdiff_t(zeros));
        return;
    }
    for (size_t i = 0; i < later.size(); ++i) {
        size_t j = zeros + i;
        const RaycastHit hit = later[i];
        for (; j > zeros && Nearer(hit, hits[j - 1]); --j) hits[j] = hits[j - 1];
        hits[j] = hit;
    }
}

/// A cast's hits as they are found, those at distance 0 (the cast starts inside them) apart
/// from the rest. Every hit is written to both lists and only its own list's count moves on,
/// so that sorting a hit to its side costs no branch. The lists live across casts, so a cast
/// allocates only its result.
class SplitHits {
public:
    static SplitHits& Scratch(std::size_t most) {
        thread_local SplitHits scratch;
        scratch.Reset(most);
        return scratch;
    }
    void Add(Collider* collider, const physics::ShapeHit& hit) {
        const bool atStart = hit.distance <= 0;
        Fill(atStart_[starts_], collider, hit);
        Fill(later_[laters_], collider, hit);
        starts_ += atStart;
        laters_ += !atStart;
    }
    /// The hits nearest first, ties in the order they were added.
    void SortInto(std::vector<RaycastHit>& out) {
        SortLater();
        out.reserve(starts_ + laters_);
        out.assign(atStart_.begin(), atStart_.begin() + std::ptrdiff_t(starts_));
        out.insert(out.end(), later_.begin(), later_.begin() + std::ptrdiff_t(laters_));
    }

private:
    // Field by field into place: a hit built whole on the stack and then copied is read back
    // in wider pieces than it was written in, which stalls the copy.
    static void Fill(RaycastHit& into, Collider* collider, const physics::ShapeHit& hit) {
        into.collider = collider;
        into.point = hit.point;
        into.normal = hit.normal;
        into.distance = hit.distance;
    }
    void Reset(std::size_t most) {
        if (atStart_.size() < most) {
            atStart_.resize(most);
            later_.resize(most);
        }
        starts_ = laters_ = 0;
    }
    void SortLater() {
        const auto end = later_.begin() + std::ptrdiff_t(laters_);
        if (laters_ > kInsertionSortLimit) {
            std::stable_sort(later_.begin(), end, Nearer);
            return;
        }
        for (std::size_t i = 1; i < laters_; ++i) {
            const RaycastHit hit = later_[i];
            std::size_t j = i;
            for (; j > 0 && Nearer(hit, later_[j - 1]); --j) later_[j] = later_[j - 1];
            later_[j] = hit;
        }
    }

    std::vector<RaycastHit> atStart_, later_;
    std::size_t starts_ = 0, laters_ = 0;
};

RaycastHit ToHit(Collider* c, const physics::ShapeHit& s) {
    return {c, s.point, s.normal, s.distance};
}

/// A box cast's shape and reach, worked out once from the caller's arguments.
struct BoxCastShape {
    OrientedBox box;
    Vector3 dir{0};
    float distance = 0;
    Bounds swept;  // around the box all along the cast
    PlanarBox planar;
    bool isPlanar = false;  // casts in the board's plane take the planar sweep against the strips on it

    /// False when the arguments ask for no cast (not finite, no direction, a negative reach).
    static bool From(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                     const Quaternion& orientation, float maxDistance, BoxCastShape& out) {
        if (!(maxDistance >= 0) || !IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(direction))
            return false;
        out.dir = math::Normalized(direction);
        if (out.dir == math::kZero) return false;
        out.distance = std::min(maxDistance, kLongestCast);
        out.box = OrientedBox::FromPose(center, halfExtents, orientation);
        out.swept = out.box.WorldBounds();
        Bounds end = out.swept;
        end.center += out.dir * out.distance;
        out.swept.Encapsulate(end);
        out.isPlanar = PlanarBox::From(out.box, out.planar);
        return true;
    }
};

/// The hit BoxCastFirst keeps so far: a table entry and where the cast meets it. A box's
/// contact point is left for the end; a mesh's comes with its sweep.
struct KeptHit {
    std::size_t entry = 0;
    physics::SweepContact contact;
    Vector3 meshPoint{0};
    bool atStart() const { return contact.distance <= 0; }
};

/// Whether the cast meets the hit's entry, by the same test BoxCastAll makes of it.
bool ContactOf(const ColliderTable& table, const BoxCastShape& cast, KeptHit& hit) {
    const std::size_t i = hit.entry;
    if (const PlanarBox* target = cast.isPlanar ? table.planarBox(i) : nullptr)
        return physics::SweepBoxContact(cast.planar, cast.dir, cast.distance, *target, hit.contact);
    if (const OrientedBox* target = table.worldBox(i))
        return physics::SweepBoxContact(cast.box, cast.dir, cast.distance, *target, hit.contact);
    physics::ShapeHit s;
    if (!table.collider(i)->SweepBox(cast.box, cast.dir, cast.distance, s)) return false;
    hit.contact.distance = s.distance;
    hit.contact.normal = s.normal;
    hit.meshPoint = s.point;
    return true;
}

/// The contact point of a hit that ContactOf found.
Vector3 PointOf(const ColliderTable& table, const BoxCastShape& cast, const KeptHit& hit) {
    const std::size_t i = hit.entry;
    if (const PlanarBox* target = cast.isPlanar ? table.planarBox(i) : nullptr)
        return physics::SweepBoxPoint(cast.planar, cast.dir, *target, hit.contact);
    if (const OrientedBox* target = table.worldBox(i))
        return physics::SweepBoxPoint(cast.box, cast.dir, *target, hit.contact);
    return hit.meshPoint;
}

PhysicsSystem& TheSystem() {
    static PhysicsSystem system;
    return system;
}

}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    if (!(maxDistance >= 0) || !IsFinite(ray.origin) || !IsFinite(ray.direction)) return hits;
    if (glm::dot(ray.direction, ray.direction) < 0.5f) return hits;  // no direction
    // The table cannot change during the walk: nothing here runs game code.
    const ColliderTable& table = ColliderTable::Current();
    for (std::uint32_t i : table.Near(RaySpan(ray, maxDistance))) {
        float entry = 0;
        if (!table.bounds(i).IntersectRay(ray, entry) || entry > maxDistance) continue;
        physics::ShapeHit s;
        const OrientedBox* box = table.worldBox(i);
        if (box ? physics::RayBox(ray, maxDistance, *box, s)
                : table.collider(i)->Raycast(ray, maxDistance, s))
            hits.push_back(ToHit(table.collider(i), s));
    }
    SortByDistance(hits);
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Vector3& direction, const Quaternion& orientation,
                                            float maxDistance) {
    std::vector<RaycastHit> hits;
    BoxCastShape cast;
    if (!BoxCastShape::From(center, halfExtents, direction, orientation, maxDistance, cast)) return hits;
    const ColliderTable& table = ColliderTable::Current();
    SplitHits& found = SplitHits::Scratch(table.size());
    table.ForEachMeeting(cast.swept, [&](std::size_t i) {
        physics::ShapeHit s;
        const PlanarBox* planarTarget = cast.isPlanar ? table.planarBox(i) : nullptr;
        const OrientedBox* target = table.worldBox(i);
        Collider* c = table.collider(i);
        const bool met = planarTarget
                             ? physics::SweepBox(cast.planar, cast.dir, cast.distance, *planarTarget, s)
                         : target ? physics::SweepBox(cast.box, cast.dir, cast.distance, *target, s)
                                  : c->SweepBox(cast.box, cast.dir, cast.distance, s);
        if (met) found.Add(c, s);
    });
    found.SortInto(hits);
    return hits;
}

std::optional<RaycastHit> Physics::BoxCastFirst(const Vector3& center, const Vector3& halfExtents,
                                                const Vector3& direction, const Quaternion& orientation,
                                                float maxDistance,
                                                const std::function<bool(const Collider&)>& accept) {
    BoxCastShape cast;
    if (!BoxCastShape::From(center, halfExtents, direction, orientation, maxDistance, cast))
        return std::nullopt;
    const ColliderTable& table = ColliderTable::Current();
    // BoxCastAll lists the overlaps at the start first, in creation order, then the rest
    // nearest first with ties in creation order. So the first accepted overlap at the start
    // wins outright, and until one comes the nearest later hit is kept, a later one replacing
    // it only when strictly nearer.
    std::optional<KeptHit> kept;
    table.ForEachMeeting(cast.swept, [&](std::size_t i) {
        // The walk must run to its end (it clears its marks as it goes), but after an overlap
        // at the start nothing can come before it.
        if (kept && kept->atStart()) return;
        if (!accept(*table.collider(i))) return;
        KeptHit candidate;
        candidate.entry = i;
        if (!ContactOf(table, cast, candidate)) return;
        if (kept && !candidate.atStart() && !(candidate.contact.distance < kept->contact.distance)) return;
        kept = candidate;
    });
    if (!kept) return std::nullopt;
    return RaycastHit{table.collider(kept->entry), PointOf(table, cast, *kept), kept->contact.normal,
                      kept->contact.distance};
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation) {
    std::vector<Collider*> found;
    if (!IsFinite(center) || !IsFinite(halfExtents)) return found;
    const OrientedBox box = OrientedBox::FromPose(center, halfExtents, orientation);
    const Bounds bounds = box.WorldBounds();
    const ColliderTable& table = ColliderTable::Current();
    table.ForEachMeeting(bounds, [&](std::size_t i) {
        const OrientedBox* target = table.worldBox(i);
        Collider* c = table.collider(i);
        if (target ? physics::Overlaps(box, *target) : c->OverlapsBox(box)) found.push_back(c);
    });
    return found;
}

void Physics::Install(Runtime& runtime) {
    runtime.AddSystem(&TheSystem());
}

void Physics::Uninstall(Runtime& runtime) {
    runtime.RemoveSystem(&TheSystem());
}

}  // namespace spool
