/*
 * Tests box casts at three levels. A table and a few fixed scenes go through Physics::BoxCastAll
 * or physics::SweepBox and compare with answers worked out by hand. Seeded random boxes then go
 * through a chain of slower references: alternating projections confirm physics::Overlaps, and
 * sampling physics::Overlaps along the path confirms physics::SweepBox. The last test therefore
 * means something only while the overlap test before it passes.
 */
#include <cmath>
#include <random>

#include "PhysicsTestSupport.h"
#include "platform/physics/ShapeQueries.h"

using namespace spool;
using namespace spool::testing;

namespace {

// A unit cube turned 45 degrees reaches kRoot2 / 2, about 0.707, from its centre to an edge. An
// edge-first cast from 5 away thus travels 5 - 0.5 - 0.707, about 3.793.
const float kRoot2 = std::sqrt(2.0f);

// One cast against one target. BoxCastAll must return exactly one hit or none.
struct CastCase {
    const char* name;
    BoxPose target;
    Vector3 center;
    Vector3 halfExtents;
    Vector3 castEuler;  // orientation of the cast box
    Vector3 direction;
    float maxDistance;
    // When false, the distance, point and normal below are never read, so such rows leave them
    // empty.
    bool hits;
    // How far the cast box's centre travels before first touch: face to face from z = -5 with two
    // half extents of 0.5 gives 5 - 0.5 - 0.5 = 4.
    float distance;
    // For faces that meet flat, the middle of their overlap. The long turned target covers y from
    // -0.5 to 0.5 and the cast box 0.3 to 1.3, so they share 0.3 to 0.5 and the point has y = 0.4.
    Vector3 point;
    Vector3 normal;
};

// clang-format off
const CastCase kCastCases[] = {
    {"face to face", {}, {0, 0, -5}, Vector3(0.5f), {}, {0, 0, 1}, 10, true, 4, {0, 0, -0.5f}, {0, 0, -1}},
    {"scaled target", {{0, 0, 0}, {}, {2, 2, 2}}, {0, 0, -5}, Vector3(0.5f), {}, {0, 0, 1}, 10, true, 3.5f, {0, 0, -1},
     {0, 0, -1}},
    {"partly overlapping faces meet in the middle of the overlap", {}, {0.8f, 0, -5}, Vector3(0.5f), {}, {0, 0, 1},
     10, true, 4, {0.4f, 0, -0.5f}, {0, 0, -1}},
    {"grazing side by side touches along an edge", {}, {1, 0, -5}, Vector3(0.5f), {}, {0, 0, 1}, 10, true, 4,
     {0.5f, 0, -0.5f}, {0, 0, -1}},
    {"passing just beside misses", {}, {1.01f, 0, -5}, Vector3(0.5f), {}, {0, 0, 1}, 10, false, 0, {}, {}},
    {"target turned about the cast direction", {{0, 0, 0}, {0, 0, 45}}, {0, 0, -5}, Vector3(0.5f), {}, {0, 0, 1},
     10, true, 4, {0, 0, -0.5f}, {0, 0, -1}},
    {"target edge first", {{0, 0, 0}, {0, 45, 0}}, {0, 0, -5}, Vector3(0.5f), {}, {0, 0, 1}, 10, true,
     4.5f - kRoot2 / 2, {0, 0, -kRoot2 / 2}, {0, 0, -1}},
    {"cast box edge first", {}, {0, 0, -5}, Vector3(0.5f), {0, 45, 0}, {0, 0, 1}, 10, true, 4.5f - kRoot2 / 2,
     {0, 0, -0.5f}, {0, 0, -1}},
    {"long turned target met at its end face", {{0, 0, 0}, {0, 0, 90}, {1, 3, 1}}, {-5, 0.8f, 0}, Vector3(0.5f), {},
     {1, 0, 0}, 10, true, 3, {-1.5f, 0.4f, 0}, {-1, 0, 0}},
    {"target behind the cast", {}, {0, 0, 5}, Vector3(0.5f), {}, {0, 0, 1}, 10, false, 0, {}, {}},
    {"target just beyond the maximum distance", {}, {0, 0, -5}, Vector3(0.5f), {}, {0, 0, 1}, 3.99f, false, 0, {},
     {}},
    {"target exactly at the maximum distance", {}, {0, 0, -5}, Vector3(0.5f), {}, {0, 0, 1}, 4, true, 4,
     {0, 0, -0.5f}, {0, 0, -1}},
    {"starting inside reports the box centre", {}, {0.2f, 0, 0}, Vector3(0.25f), {}, {1, 0, 0}, 10, true, 0,
     {0.2f, 0, 0}, {-1, 0, 0}},
};
// clang-format on

}  // namespace

TEST_F(PhysicsTest, BoxCastsMeetRotatedAndScaledBoxesAtTheExactTimeOfImpact) {
    for (const CastCase& c : kCastCases) {
        SCOPED_TRACE(c.name);
        BoxCollider* target = AddBox(c.name, c.target);
        auto hits = Physics::BoxCastAll(c.center, c.halfExtents, c.direction, math::Euler(c.castEuler),
                                        c.maxDistance);
        // Fatal, because hits[0] is read next and must exist.
        ASSERT_EQ(hits.size(), c.hits ? 1u : 0u);
        if (c.hits) {
            EXPECT_EQ(hits[0].collider, target);
            EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f);
            EXPECT_VEC_NEAR(hits[0].point, c.point, 1e-4f);
            EXPECT_VEC_NEAR(hits[0].normal, c.normal, 1e-4f);
        }
        // The targets sit at or around the origin, so one left alive would add a second hit to the
        // next row's cast.
        DestroyImmediate(target->gameObject());
    }
}

TEST(BoxSweepContact, FacesWithEdgesSwappedMeetInTheMiddleOfTheirOverlap) {
    // The target's edges are the cast box's edges in the other order (an exact quarter turn
    // about the cast direction), so the faces' overlap is a rectangle: x in [0.7, 1.5].
    OrientedBox target;
    // Written out by hand so that the zeros and ones are exact, which a turn made from an angle
    // need not give. The local y axis lies along world x, so the half extent of 1.5 covers world x
    // from -1.5 to 1.5.
    target.axes[0] = {0, 1, 0};
    target.axes[1] = {-1, 0, 0};
    target.axes[2] = {0, 0, 1};
    target.halfExtents = {0.5f, 1.5f, 0.5f};
    const OrientedBox moving = OrientedBox::FromPose({1.2f, 0.2f, -5}, Vector3(0.5f), math::Identity());
    physics::ShapeHit hit;
    ASSERT_TRUE(physics::SweepBox(moving, {0, 0, 1}, 10, target, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    // In y the target covers -0.5 to 0.5 and the moving box -0.3 to 0.7, so the overlap's middle
    // is 0.1; in x it is (0.7 + 1.5) / 2 = 1.1.
    EXPECT_VEC_NEAR(hit.point, Vector3(1.1f, 0.1f, -0.5f), 1e-5f);
    EXPECT_VEC_NEAR(hit.normal, Vector3(0, 0, -1), 1e-6f);
}

TEST_F(PhysicsTest, ABoxCastStartingInPartialOverlapReportsAPointInsideBothBoxes) {
    BoxCollider* target = AddBox("target", {{0, 0, 0}, {0, 30, 20}, {1, 2, 1}});
    const Vector3 center(0.9f, 0.7f, 0.1f);
    const Vector3 half(0.5f, 0.3f, 0.4f);
    const Quaternion orientation = math::Euler(10, 0, 35);
    auto hits = Physics::BoxCastAll(center, half, {0, 1, 0}, orientation, 5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].distance, 0);
    // An overlap at the start has no face that was met first, so the normal is the cast direction
    // reversed.
    EXPECT_VEC_NEAR(hits[0].normal, Vector3(0, -1, 0), 1e-6f);
    const OrientedBox cast = OrientedBox::FromPose(center, half, orientation);
    // A point inside a box is its own closest point, so equality here shows containment.
    EXPECT_VEC_NEAR(target->World().ClosestPoint(hits[0].point), hits[0].point, 1e-5f);
    EXPECT_VEC_NEAR(cast.ClosestPoint(hits[0].point), hits[0].point, 1e-4f);
}

// The boxes are created out of distance order, so creation order alone would fail. The near box is
// 0.9 off the path, less than the two half extents of 0.5 together, and is met after 2 - 1 = 1.
TEST_F(PhysicsTest, BoxCastAllReturnsEveryHitNearestFirst) {
    BoxCollider* far = AddBox("far", {{4, 0, 0}});
    BoxCollider* inside = AddBox("inside", {{0, 0, 0}});
    BoxCollider* near = AddBox("near", {{2, 0.9f, 0}});
    AddBox("off the path", {{2, 3, 0}});
    auto hits = Physics::BoxCastAll({0, 0, 0}, Vector3(0.5f), {1, 0, 0}, math::Identity(), 10);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, inside);
    EXPECT_EQ(hits[1].collider, near);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_NEAR(hits[1].distance, 1, 1e-5f);
    EXPECT_NEAR(hits[2].distance, 3, 1e-5f);
}

namespace {

OrientedBox RandomBox(std::mt19937& rng, float spread) {
    std::uniform_real_distribution<float> pos(-spread, spread), size(0.1f, 1.5f), angle(0, 360);
    return OrientedBox::FromPose({pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)},
                                 math::Euler(angle(rng), angle(rng), angle(rng)));
}

/// Distance of two convex shapes by alternating projections: independent of the axis tests
/// and exact in the limit.
template <class A, class B>
float ProjectionGap(const A& a, const B& b) {
    // Each projection can only keep or shrink the distance, so for convex shapes any starting
    // point leads to the true gap. Overlapping shapes tend to zero, never below it.
    Vector3 p = a.center;
    Vector3 q = b.ClosestPoint(p);
    for (int i = 0; i < 4000; ++i) {
        p = a.ClosestPoint(q);
        q = b.ClosestPoint(p);
    }
    return glm::length(p - q);
}

/// The first moment the moving box touches the target, by fine sampling and bisection.
float SampledImpact(const OrientedBox& moving, const Vector3& dir, float maxDistance,
                    const OrientedBox& target) {
    auto at = [&](float t) {
        OrientedBox m = moving;
        m.center += dir * t;
        return physics::Overlaps(m, target);
    };
    // At a reach of 6 a step is 0.0015 long.
    const int steps = 4000;
    float before = 0;
    for (int i = 0; i <= steps; ++i) {
        const float t = maxDistance * float(i) / steps;
        if (at(t)) {
            if (i == 0) return 0;
            float lo = before, hi = t;
            // Keeps lo apart and hi touching while halving the step between them, so the hi
            // returned is a touching position.
            for (int k = 0; k < 40; ++k) (at((lo + hi) / 2) ? hi : lo) = (lo + hi) / 2;
            return hi;
        }
        before = t;
    }
    // Zero already means touching at the start, so a miss needs a negative value.
    return -1;
}

}  // namespace

TEST(BoxOverlapReference, OverlapOfTurnedBoxesAgreesWithAlternatingProjections) {
    std::mt19937 rng(7);
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 400; ++i) {
        const OrientedBox a = RandomBox(rng, 1.5f), b = RandomBox(rng, 1.5f);
        const float gap = ProjectionGap(a, b);
        // Projections can converge slowly, so a small remaining gap may belong to boxes that
        // really touch.
        if (gap > 1e-5f && gap < 1e-2f) continue;  // too close to call by projections
        SCOPED_TRACE(i);
        EXPECT_EQ(physics::Overlaps(a, b), gap <= 1e-5f) << "gap " << gap;
        (gap <= 1e-5f ? overlapping : apart)++;
    }
    // Both outcomes are exercised.
    EXPECT_GT(overlapping, 50);
    EXPECT_GT(apart, 50);
}

TEST(BoxSweepReference, SweptBoxesHitWhenSamplingFirstFindsThemTouching) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    int hitsSeen = 0;
    for (int i = 0; i < 300; ++i) {
        const OrientedBox moving = RandomBox(rng, 3), target = RandomBox(rng, 1);
        // Aimed at the target with some scatter, so that both hits and misses occur.
        const Vector3 dir =
            math::Normalized(target.center - moving.center + Vector3(unit(rng), unit(rng), unit(rng)));
        const float maxDistance = 6;
        const float expected = SampledImpact(moving, dir, maxDistance, target);
        physics::ShapeHit hit;
        const bool found = physics::SweepBox(moving, dir, maxDistance, target, hit);
        SCOPED_TRACE(i);
        ASSERT_EQ(found, expected >= 0) << "sampled " << expected << " swept " << hit.distance;
        if (!found) continue;
        ++hitsSeen;
        EXPECT_NEAR(hit.distance, expected, 2e-3f);
        EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
        // The normal may be square to the motion but must not point along it.
        EXPECT_LE(glm::dot(hit.normal, dir), 1e-4f);
        // The contact point lies on the target and on the moved box.
        OrientedBox moved = moving;
        moved.center += dir * hit.distance;
        EXPECT_LE(glm::length(target.ClosestPoint(hit.point) - hit.point), 2e-3f);
        EXPECT_LE(glm::length(moved.ClosestPoint(hit.point) - hit.point), 2e-3f)
            << "n " << Show(hit.normal) << " p " << Show(hit.point) << " dir " << Show(dir) << " t "
            << hit.distance << "\nA c " << Show(moved.center) << " h " << Show(moved.halfExtents) << " ax "
            << Show(moved.axes[0]) << Show(moved.axes[1]) << Show(moved.axes[2]) << "\nB c "
            << Show(target.center) << " h " << Show(target.halfExtents) << " ax " << Show(target.axes[0])
            << Show(target.axes[1]) << Show(target.axes[2]);
    }
    // Misses skip the checks above, so this keeps the test from passing with hardly any hit
    // examined.
    EXPECT_GT(hitsSeen, 100);
}
