// The planar sweep is a shortcut of the general box sweep for boxes turned about z only: it
// must find what the general sweep finds, at the same distance, normal and point.
#include <cmath>
#include <limits>
#include <random>

#include "PhysicsTestSupport.h"
#include "platform/physics/PlanarBox.h"
#include "platform/physics/ShapeQueries.h"

using namespace spool;
using namespace spool::testing;

namespace {

/// A box of the given pose made the way colliders make theirs (negative scales mirror it).
OrientedBox BoxOf(const Vector3& centre, float turn, const Vector3& scale, const Vector3& size) {
    // The size holds full edge lengths before scaling, and the local centre is zero, so the box
    // sits exactly at centre.
    return OrientedBox::FromMatrix(math::TRS(centre, math::Euler(0, 0, turn), scale), Vector3(0), size);
}

// A refused box is recorded as a failure but does not stop the test, since a fatal gtest assertion
// cannot be used in a function that returns a value.
PlanarBox Planar(const OrientedBox& box) {
    PlanarBox planar;
    EXPECT_TRUE(PlanarBox::From(box, planar));
    return planar;
}

/// A strip-like box near the origin: unturned, turned a right angle, or turned anyhow;
/// sometimes mirrored, sometimes flat.
OrientedBox RandomStrip(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-1.5f, 1.5f), size(0.05f, 2.5f), angle(0, 360), unit(0, 1);
    const float pick = unit(rng);
    // One draw picks the kind: 30% unturned, 15% at a right angle, and the remaining 55% at a free
    // angle.
    const float turn = pick < 0.3f ? 0 : pick < 0.45f ? 90 : angle(rng);
    const Vector3 scale(unit(rng) < 0.15f ? -1 : 1, 1, unit(rng) < 0.15f ? -1 : 1);
    // About one box in ten has no thickness; the others are 0.01 to 0.5 thick, thin beside their
    // possible length of 2.5.
    const Vector3 extent(size(rng), size(rng), unit(rng) < 0.1f ? 0 : size(rng) * 0.2f);
    return BoxOf({pos(rng), pos(rng), pos(rng) * 0.2f}, turn, scale, extent);
}

/// A cast direction: along a world axis (as the camera's casts go), in the board's plane, or
/// anywhere.
Vector3 RandomDirection(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1, 1), pick(0, 1);
    const float p = pick(rng);
    if (p < 0.3f) {
        const Vector3 axes[] = {math::kRight, math::kUp, math::kForward};
        // The factor 2.99 keeps the index at 0, 1 or 2 even for a draw close to 1, so it cannot
        // run past the array.
        return axes[int(pick(rng) * 2.99f)] * (unit(rng) < 0 ? -1.0f : 1.0f);
    }
    // The small offset keeps a draw of all zeros from being normalised as a zero vector; the line
    // below does the same along z.
    if (p < 0.7f) return math::Normalized(Vector3(unit(rng), unit(rng), 0) + Vector3(1e-3f, 0, 0));
    return math::Normalized(Vector3(unit(rng), unit(rng), unit(rng)) + Vector3(0, 0, 1e-3f));
}

/// What a sweep reports, for comparing two sweeps.
struct Outcome {
    // The hit is worth reading only when met is true.
    bool met = false;
    physics::ShapeHit hit;
};

Outcome General(const OrientedBox& moving, const Vector3& dir, float maxDistance, const OrientedBox& target) {
    Outcome o;
    o.met = physics::SweepBox(moving, dir, maxDistance, target, o.hit);
    return o;
}

// Takes the same arguments as General but converts both boxes first, which selects the PlanarBox
// overload of SweepBox.
Outcome Shortcut(const OrientedBox& moving, const Vector3& dir, float maxDistance,
                 const OrientedBox& target) {
    Outcome o;
    o.met = physics::SweepBox(Planar(moving), dir, maxDistance, Planar(target), o.hit);
    return o;
}

// Tolerances grow with the values, as float rounding does: at distance 3 the allowance is 1e-5 × 4
// = 4e-5. The fatal assertion leaves only this helper, so a caller's loop goes on to its next
// case.
void ExpectSameOutcome(const Outcome& shortcut, const Outcome& general) {
    ASSERT_EQ(shortcut.met, general.met);
    if (!general.met) return;
    EXPECT_NEAR(shortcut.hit.distance, general.hit.distance, 1e-5f * (1 + general.hit.distance));
    EXPECT_VEC_NEAR(shortcut.hit.normal, general.hit.normal, 1e-5f);
    EXPECT_VEC_NEAR(shortcut.hit.point, general.hit.point, 1e-4f * (1 + glm::length(general.hit.point)));
}

}  // namespace

TEST(PlanarBox, TakesBoxesTurnedAboutZOnlyAndKeepsThemToTheBit) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        OrientedBox box;
        bool planar;
        // Expected true only for the unturned, unmirrored box. A right-angle turn or a mirrored x
        // gives false, although the faces still run along the world axes.
        bool worldAligned;
    };
    // clang-format off
    const Case kCases[] = {
        {"unturned", BoxOf({1, 2, 3}, 0, Vector3(1), {2, 1, 0.1f}), true, true},
        {"turned about z", BoxOf({1, 2, 3}, 37, Vector3(1), {2, 1, 0.1f}), true, false},
        {"turned a right angle", BoxOf({0, 0, 0}, 90, Vector3(1), {2, 1, 0.1f}), true, false},
        {"mirrored through the board", BoxOf({0, 0, 0}, 20, {1, 1, -1}, {2, 1, 0.1f}), true, false},
        {"mirrored in the board", BoxOf({0, 0, 0}, 0, {-1, 1, 1}, {2, 1, 0.1f}), true, false},
        {"flat", BoxOf({0, 0, 0}, 12, Vector3(1), {2, 1, 0}), true, false},
        {"from a pose turned about z", OrientedBox::FromPose({0, 0, 0}, {1, 1, 1}, math::Euler(0, 0, 200)),
         true, false},
        {"tipped about x", OrientedBox::FromPose({0, 0, 0}, {1, 1, 1}, math::Euler(1, 0, 30)), false, false},
        {"tipped about y", OrientedBox::FromPose({0, 0, 0}, {1, 1, 1}, math::Euler(0, 90, 0)), false, false},
        {"centre not a number", BoxOf({kNaN, 0, 0}, 0, Vector3(1), Vector3(1)), false, false},
        {"endless", BoxOf({0, 0, 0}, 0, Vector3(1), {kInf, 1, 1}), false, false},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlanarBox planar;
        ASSERT_EQ(PlanarBox::From(c.box, planar), c.planar);
        // A refused box has nothing to convert back, so the round trip is checked for accepted
        // ones only.
        if (!c.planar) continue;
        EXPECT_EQ(planar.worldAligned, c.worldAligned);
        const OrientedBox back = planar.ToOrientedBox();
        // The comparison is exact, without tolerance: converting to a planar box and back must not
        // round the centre, extents or axes, and an axis returned with its direction flipped would
        // fail.
        EXPECT_EQ(back.center, c.box.center);
        EXPECT_EQ(back.halfExtents, c.box.halfExtents);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(back.axes[i], c.box.axes[i]) << "axis " << i;
    }
}

TEST(PlanarSweep, MatchesTheGeneralSweepOnRandomStrips) {
    // The fixed seed repeats the same sequence of draws on each run, so the traced index i leads
    // back to a failing pair.
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> reach(0, 4);
    int overlapping = 0, later = 0, missed = 0;
    for (int i = 0; i < 4000; ++i) {
        const OrientedBox moving = RandomStrip(rng), target = RandomStrip(rng);
        const Vector3 dir = RandomDirection(rng);
        const float maxDistance = reach(rng);
        SCOPED_TRACE(i);
        const Outcome general = General(moving, dir, maxDistance, target);
        ExpectSameOutcome(Shortcut(moving, dir, maxDistance, target), general);
        // Outcomes are sorted by the general sweep's answer. A hit at distance exactly 0 counts as
        // overlapping from the start.
        if (!general.met)
            ++missed;
        else
            (general.hit.distance == 0 ? overlapping : later)++;
    }
    // Every kind of outcome is compared, many times over.
    EXPECT_GT(overlapping, 300);
    // The three counts add up to 4000, so changing the random ranges can starve one kind of
    // outcome; these floors make that visible.
    EXPECT_GT(later, 300);
    EXPECT_GT(missed, 300);
}

// No expected answers are listed: each case only requires both sweeps to agree, whichever way a
// borderline contact falls.
TEST(PlanarSweep, MatchesTheGeneralSweepWhereTheAnswerTurnsOnAnEdge) {
    // Close to the largest float, so the gap between centres at -3e38 and 3e38 overflows to
    // infinity.
    const float kHuge = 3e38f;
    const OrientedBox unit = BoxOf({0, 0, 0}, 0, Vector3(1), Vector3(1));
    struct Case {
        const char* name;
        OrientedBox moving;
        Vector3 dir;
        float maxDistance;
        OrientedBox target;
    };
    // Its leading face is at x = -2.5 and the unit box begins at -0.5, so they meet after exactly
    // 2, the limit used in the maximum distance case.
    const OrientedBox cube = BoxOf({-3, 0, 0}, 0, Vector3(1), Vector3(1));
    const Vector3 right = math::kRight;
    // About 1.207: a cube turned 45 degrees and centred at this height has its lowest corner at
    // 1.207 - 0.707 = 0.5, level with the moving cube's top. Floats here are about 1.2e-7 apart,
    // so adding 1e-7 rounds up to the very next one.
    const float rim = 0.5f + 0.5f * std::sqrt(2.0f);  // a turned cube's corner at the cube's side
    // clang-format off
    const Case kCases[] = {
        {"sliding along a face", BoxOf({-3, 1, 0}, 0, Vector3(1), Vector3(1)), right, 5, unit},
        {"meeting exactly at the maximum distance", cube, right, 2, unit},
        {"touching at the start", BoxOf({1, 0, 0}, 0, Vector3(1), Vector3(1)), {0, 1, 0}, 1, unit},
        {"corner first into a turned box", BoxOf({-3, 0.2f, 0}, 0, Vector3(1), Vector3(1)), right, 5,
         BoxOf({0, 0, 0}, 45, Vector3(1), Vector3(1))},
        {"flat boxes in one plane", BoxOf({-3, 0, 0}, 10, Vector3(1), {1, 1, 0}), right, 5,
         BoxOf({0, 0, 0}, 60, Vector3(1), {1, 2, 0})},
        {"an upright edge grazing the rim of a face", cube, right, 5, BoxOf({0, rim, 0}, 45, Vector3(1), Vector3(1))},
        {"an upright edge just off the rim of a face", cube, right, 5,
         BoxOf({0, rim + 1e-7f, 0}, 45, Vector3(1), Vector3(1))},
        {"a thin corner of overlap", BoxOf({0.95f, 0.95f, 0}, 45, Vector3(1), {1, 0.1f, 1}), right, 1, unit},
        {"a mirrored box met from above", BoxOf({0, 0, 3}, 30, {1, -1, -1}, Vector3(1)), {0, 0, -1}, 5, unit},
        {"moving out of the board's plane", BoxOf({0.5f, 0.5f, 3}, 15, Vector3(1), Vector3(1)),
         math::Normalized(Vector3(0.1f, 0, -1)), 5, BoxOf({0, 0, 0}, 70, Vector3(1), {2, 0.5f, 1})},
        {"too far apart for a finite gap", BoxOf({-kHuge, 0, 0}, 0, Vector3(1), Vector3(1)), right, 5,
         BoxOf({kHuge, 0, 0}, 30, Vector3(1), Vector3(1))},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectSameOutcome(Shortcut(c.moving, c.dir, c.maxDistance, c.target),
                          General(c.moving, c.dir, c.maxDistance, c.target));
    }
}

// Turns one strip through poses that are planar, tipped and planar again, and compares each public
// box cast with a direct general sweep against the strip's current world box.
TEST_F(PhysicsTest, ABoxCastSeesAColliderTippedOutOfTheBoardAndBackAgain) {
    BoxCollider* strip = AddBox("Strip", {{0, 0, 0}, {0, 0, 30}, Vector3(1), {}, {4, 1, 0.2f}});
    const OrientedBox cast = OrientedBox::FromPose({0, 0, -3}, {0.5f, 0.5f, 0.5f}, math::Identity());
    // The cast runs along +z, across the board. For poses turned about z only, the cast's face at
    // z = -2.5 meets the strip's at -0.1, a distance of 2.4.
    const Vector3 up = math::kForward;
    // Each pose changes where the cast meets the strip; the cast must see each one at once.
    const Vector3 poses[] = {{0, 0, 30}, {50, 0, 30}, {0, 80, 0}, {0, 0, 75}};
    for (const Vector3& euler : poses) {
        SCOPED_TRACE(Show(euler));
        // No frame is stepped between this change and the cast, so the query itself has to pick up
        // the new pose.
        strip->transform()->SetEulerAngles(euler);
        const auto hits = Physics::BoxCastAll(cast.center, cast.halfExtents, up, math::Identity(), 10);
        physics::ShapeHit expected;
        // Both arguments are oriented boxes, so this is the general sweep. Asserting the hit keeps
        // an unfilled expected from being compared below.
        ASSERT_TRUE(physics::SweepBox(cast, up, 10, strip->World(), expected));
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_FLOAT_EQ(hits[0].distance, expected.distance);
        EXPECT_VEC_NEAR(hits[0].normal, expected.normal, 1e-6f);
        EXPECT_VEC_NEAR(hits[0].point, expected.point, 1e-5f);
    }
}
