// The first accepted hit of a box cast must be exactly the hit that the whole list of the
// cast's hits, searched for the first accepted one, holds: the same collider, point, normal
// and distance to the bit, over scenes that make the order's corner cases common.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

using namespace spool;

namespace {

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

std::string Describe(const std::optional<RaycastHit>& h) {
    if (!h) return "no hit";
    std::ostringstream out;
    out.precision(9);
    out << h->collider->gameObject()->name << " at " << h->distance << " point (" << h->point.x << ", "
        << h->point.y << ", " << h->point.z << ") normal (" << h->normal.x << ", " << h->normal.y << ", "
        << h->normal.z << ")";
    return out.str();
}

/// A scene of boxes on a half-unit grid, so that casts touch faces exactly and meet several
/// boxes at the same distance: aligned boxes, boxes turned about z, tipped boxes, twins of
/// earlier boxes in the same place (equal distances, creation order decides) and a few
/// mesh quads.
class RandomScene {
public:
    explicit RandomScene(std::mt19937& rng) : rng_(rng) {
        std::uniform_int_distribution<int> count(20, 70);
        for (int i = 0, n = count(rng_); i < n; ++i) AddBox(i);
        for (int i = 0; i < 3; ++i) AddQuad(i);
    }

    /// Where a cast starts: inside a collider, on the grid, or anywhere.
    Vector3 Start() {
        const float r = Unit();
        if (r < 0.35f) return colliders_[Pick(colliders_.size())]->bounds().center;
        if (r < 0.7f) return Grid(8);
        return {Spread(8), Spread(8), Spread(2)};
    }
    Vector3 HalfExtents() {
        if (Unit() < 0.5f) return {Step(4) + 0.5f, Step(4) + 0.5f, Step(2) + 0.5f};
        return {0.05f + 3 * Unit(), 0.05f + 3 * Unit(), 0.05f + Unit()};
    }
    Vector3 Direction() {
        const float r = Unit();
        if (r < 0.6f) {
            Vector3 d(0);
            d[int(Pick(3))] = Unit() < 0.5f ? -1.0f : 1.0f;
            return d;
        }
        if (r < 0.8f) return {Spread(1), Spread(1), 0.0f};
        return {Spread(1), Spread(1), Spread(1)};
    }
    Quaternion Turn() {
        const float r = Unit();
        if (r < 0.5f) return math::Identity();
        if (r < 0.8f) return math::Euler({0, 0, 360 * Unit()});
        return math::Euler({360 * Unit(), 360 * Unit(), 360 * Unit()});
    }
    float Reach() {
        const float r = Unit();
        if (r < 0.1f) return Physics::kInfinity;
        if (r < 0.2f) return 0;
        if (r < 0.5f) return Step(12);
        return 12 * Unit();
    }
    /// A fresh random half of the colliders.
    std::unordered_set<const Collider*> AcceptedHalf() {
        std::unordered_set<const Collider*> accepted;
        for (const Collider* c : colliders_)
            if (Unit() < 0.5f) accepted.insert(c);
        return accepted;
    }

private:
    float Unit() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
    float Spread(float s) { return std::uniform_real_distribution<float>(-s, s)(rng_); }
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    /// A multiple of a half in [0, s].
    float Step(float s) { return float(std::uniform_int_distribution<int>(0, int(2 * s))(rng_)) * 0.5f; }
    Vector3 Grid(float s) { return {Step(2 * s) - s, Step(2 * s) - s, Step(2) - 1}; }

    void AddBox(int i) {
        GameObject* go = GameObject::Create("Box " + std::to_string(i));
        if (!boxes_.empty() && Unit() < 0.15f) {
            // A twin: the same pose and size as an earlier box.
            const BoxCollider* original = boxes_[Pick(boxes_.size())];
            const Transform* from = original->transform();
            go->transform()->SetPosition(from->position());
            go->transform()->SetRotation(from->rotation());
            boxes_.push_back(Attach(go, original->size));
            return;
        }
        go->transform()->SetPosition(Unit() < 0.6f ? Grid(8) : Vector3(Spread(8), Spread(8), Spread(1)));
        const float r = Unit();
        go->transform()->SetEulerAngles(r < 0.5f   ? Vector3(0)
                                        : r < 0.8f ? Vector3(0, 0, 360 * Unit())
                                                   : Vector3(360 * Unit(), 360 * Unit(), 0));
        const Vector3 size = Unit() < 0.6f ? Vector3(Step(3) + 0.5f, Step(2) + 0.5f, Step(1) + 0.5f)
                                           : Vector3(0.2f + 3 * Unit(), 0.2f + 2 * Unit(), 0.1f + Unit());
        boxes_.push_back(Attach(go, size));
    }
    BoxCollider* Attach(GameObject* go, const Vector3& size) {
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        colliders_.push_back(box);
        return box;
    }
    void AddQuad(int i) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Quad";
        mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        GameObject* go = GameObject::Create("Quad " + std::to_string(i));
        go->transform()->SetPosition(Grid(6));
        go->transform()->SetEulerAngles({360 * Unit(), 360 * Unit(), 0});
        auto* collider = go->AddComponent<MeshCollider>();
        collider->sharedMesh = std::move(mesh);
        colliders_.push_back(collider);
    }

    std::mt19937& rng_;
    std::vector<BoxCollider*> boxes_;
    std::vector<Collider*> colliders_;
};

/// What kinds of answer the casts met, so that the test shows it reached each of them.
struct Seen {
    int none = 0, atStart = 0, later = 0;
    int filtered = 0;     // the cast's first hit was not accepted, yet an accepted one was found
    int tiedLater = 0;    // the answer shares its distance with another accepted hit behind it
    int startBehind = 0;  // an accepted overlap at the start was made after an accepted later hit
};

/// BoxCastAll's hits and the first accepted one as BoxCastFirst must return it.
void Note(const std::vector<RaycastHit>& all, std::vector<RaycastHit>::const_iterator want,
          const std::unordered_set<const Collider*>& accepted, Seen& seen) {
    if (want == all.end()) {
        ++seen.none;
        return;
    }
    if (want != all.begin()) ++seen.filtered;
    if (want->distance <= 0) {
        ++seen.atStart;
        for (auto h = want + 1; h != all.end(); ++h)
            if (h->distance > 0 && accepted.count(h->collider) &&
                h->collider->creationIndex() < want->collider->creationIndex())
                ++seen.startBehind;
        return;
    }
    ++seen.later;
    auto next =
        std::find_if(want + 1, all.end(), [&](const RaycastHit& h) { return accepted.count(h.collider); });
    if (next != all.end() && next->distance == want->distance) ++seen.tiedLater;
}

TEST(BoxCastFirst, ReturnsTheFirstAcceptedHitOfTheWholeCastToTheBit) {
    std::mt19937 rng(20261226);
    Seen seen;
    int foundWithoutReach = 0;
    for (int scene = 0; scene < 40; ++scene) {
        Runtime rt;
        RandomScene level(rng);
        for (int cast = 0; cast < 100; ++cast) {
            const std::unordered_set<const Collider*> accepted = level.AcceptedHalf();
            const auto accept = [&](const Collider& c) { return accepted.count(&c) > 0; };
            const Vector3 start = level.Start(), half = level.HalfExtents(), direction = level.Direction();
            const Quaternion turn = level.Turn();
            const float reach = level.Reach();

            const std::vector<RaycastHit> all = Physics::BoxCastAll(start, half, direction, turn, reach);
            const auto want = std::find_if(all.begin(), all.end(),
                                           [&](const RaycastHit& h) { return accept(*h.collider); });
            const std::optional<RaycastHit> got =
                Physics::BoxCastFirst(start, half, direction, turn, reach, accept);
            Note(all, want, accepted, seen);
            // A cast of no reach that still finds something found it touching or overlapping.
            if (want != all.end() && reach == 0) ++foundWithoutReach;

            const std::optional<RaycastHit> expected =
                want == all.end() ? std::nullopt : std::optional<RaycastHit>(*want);
            const bool same =
                got.has_value() == expected.has_value() &&
                (!got ||
                 (got->collider == expected->collider && SameBits(got->point, expected->point) &&
                  SameBits(got->normal, expected->normal) && SameBits(got->distance, expected->distance)));
            ASSERT_TRUE(same) << "scene " << scene << " cast " << cast << ": got " << Describe(got)
                              << ", want " << Describe(expected);
        }
    }
    // The scenes reached every kind of answer the order has to get right.
    EXPECT_GT(seen.none, 0);
    EXPECT_GT(seen.atStart, 0);
    EXPECT_GT(seen.later, 0);
    EXPECT_GT(seen.filtered, 0);
    EXPECT_GT(seen.tiedLater, 0);
    EXPECT_GT(seen.startBehind, 0);
    EXPECT_GT(foundWithoutReach, 0);
}

TEST(BoxCastFirst, FindsNothingForACastThatAsksForNothingOrAcceptsNothing) {
    Runtime rt;
    GameObject* go = GameObject::Create("Wall");
    go->transform()->SetPosition({3, 0, 0});
    go->AddComponent<BoxCollider>();
    const auto all = [](const Collider&) { return true; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vector3 start, half, direction;
        float reach;
        bool found;
    };
    const Case cases[] = {
        {"a cast that meets the wall", {0, 0, 0}, Vector3(0.5f), {1, 0, 0}, 10, true},
        {"no direction", {0, 0, 0}, Vector3(0.5f), {0, 0, 0}, 10, false},
        {"a start that is not a number", {nan, 0, 0}, Vector3(0.5f), {1, 0, 0}, 10, false},
        {"half extents that are not numbers", {0, 0, 0}, Vector3(nan), {1, 0, 0}, 10, false},
        {"a negative reach", {0, 0, 0}, Vector3(0.5f), {1, 0, 0}, -1, false},
        {"a reach that is not a number", {0, 0, 0}, Vector3(0.5f), {1, 0, 0}, nan, false},
        {"a reach short of the wall", {0, 0, 0}, Vector3(0.5f), {1, 0, 0}, 1.9f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            Physics::BoxCastFirst(c.start, c.half, c.direction, math::Identity(), c.reach, all).has_value(),
            c.found)
            << c.what;
    EXPECT_FALSE(Physics::BoxCastFirst({0, 0, 0}, Vector3(0.5f), {1, 0, 0}, math::Identity(), 10,
                                       [](const Collider&) { return false; }));
}

}  // namespace
