// The fast deformation path: the deformers' formulas on known points, the "does nothing" rules,
// small-angle precision, and agreement with the plain reference on random meshes and frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "mesh-deformation/ReferenceDeformation.h"
#include "tests/mesh-deformation/DeformTestSupport.h"

namespace spool {
namespace {

using testing::BendStep;
using testing::RampCurveStep;
using testing::RunChain;
using testing::TwistStep;

constexpr float kPi = math::kPi;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct PointCase {
    const char* name;
    DeformStep step;
    Vector3 input;
    Vector3 expected;
};

TEST(DeformChain, BendsAndTwistsMoveKnownPointsWhereTheGeometrySays) {
    testing::OnEveryPath([&] {
        const float d = 0.1257f, L = 2.5f;
        const PointCase cases[] = {
            {"90° limited, one unit beyond top", BendStep(90, 0, kPi / 2), {0, kPi / 2 + 1, 0}, {2, 1, 0}},
            {"90° limited, at top", BendStep(90, 0, kPi / 2), {0, kPi / 2, 0.3f}, {1, 1, 0.3f}},
            {"180° limited folds the far part back",
             BendStep(180, 0, d),
             {0, d + L, 0},
             {2 * d / kPi, -L, 0}},
            {"180° limited, thickness shrinks the radius",
             BendStep(180, 0, d),
             {0.01f, d + L, 0},
             {2 * d / kPi - 0.01f, -L, 0}},
            {"limited with raised bottom", BendStep(90, 1, 1 + kPi / 2), {0, 2 + kPi / 2, 0}, {2, 2, 0}},
            {"unlimited 90°", BendStep(90, 0, kPi / 2, BoundsMode::Unlimited), {0, kPi / 2, 0}, {1, 1, 0}},
            {"unlimited keeps bending past top",
             BendStep(90, 0, kPi / 2, BoundsMode::Unlimited),
             {0, kPi, 0},
             {2, 0, 0}},
            {"twist at bottom", TwistStep(0, 90, -0.5f, 0.5f), {1, 0, -0.5f}, {1, 0, -0.5f}},
            {"twist below bottom", TwistStep(0, 90, -0.5f, 0.5f), {1, 0, -3}, {1, 0, -3}},
            {"twist halfway is 45°",
             TwistStep(0, 90, -0.5f, 0.5f),
             {1, 0, 0},
             {std::sqrt(0.5f), -std::sqrt(0.5f), 0}},
            {"twist at top is 90° clockwise from +z",
             TwistStep(0, 90, -0.5f, 0.5f),
             {1, 0, 0.5f},
             {0, -1, 0.5f}},
            {"twist above top stays 90°", TwistStep(0, 90, -0.5f, 0.5f), {0, 1, 7}, {1, 0, 7}},
            {"linear twist at a quarter",
             TwistStep(0, 90, 0, 1, BoundsMode::Limited, false),
             {1, 0, 0.25f},
             {std::cos(kPi / 8), -std::sin(kPi / 8), 0.25f}},
            {"unlimited twist goes on past top",
             TwistStep(0, 90, 0, 1, BoundsMode::Unlimited),
             {1, 0, 2},
             {-1, 0, 2}},
        };
        for (const PointCase& c : cases) {
            SCOPED_TRACE(c.name);
            ExpectNear(RunChain({c.step}, c.input), c.expected, 2e-5f);
            ExpectNear(Vector3(ReferenceDeformation<double>::Apply(c.step, glm::dvec3(c.input))), c.expected,
                       2e-5f);
        }
    });
}

TEST(DeformChain, PointsBelowALimitedBendStayExactlyWhereTheyAre) {
    testing::OnEveryPath([&] {
        const std::vector<Vector3> below = {{0.3f, 0.1f, -0.7f}, {-2, -5, 1}, {1e-3f, 0.29999f, 0}};
        const auto out = RunChain({BendStep(135, 0.3f, 0.9f)}, below);
        for (size_t i = 0; i < below.size(); ++i) EXPECT_EQ(out[i], below[i]);
    });
}

TEST(DeformChain, StepsThatDoNothingLeaveTheSourceExactly) {
    DeformStep factorZero = BendStep(90, 0, 1);
    factorZero.bend.factor = 0;
    DeformStep noCurve = RampCurveStep(WrapMode::Clamp, WrapMode::Clamp);
    noCurve.curve.hasSamples = false;
    DeformStep twistNoFactor = TwistStep(0, 90, 0, 1);
    twistNoFactor.twist.factor = 0;
    twistNoFactor.twist.offset = 30;  // an offset alone does not switch a twist on
    const std::pair<const char*, DeformStep> cases[] = {
        {"angle 0", BendStep(0, 0, 1)},
        {"factor 0", factorZero},
        {"top equals bottom", BendStep(90, 0.4f, 0.4f)},
        {"twist with factor 0", twistNoFactor},
        {"twist with top equal to bottom", TwistStep(0, 90, 0.2f, 0.2f)},
        {"curve without samples", noCurve},
    };
    auto ribbon = testing::MakeRibbon(3, 12);
    for (const auto& [name, step] : cases) {
        SCOPED_TRACE(name);
        DeformStep moved = step;
        testing::SetFrame(moved, math::TRS({0.3f, -1, 2}, math::Euler(10, 20, 30), {1, 2, 1}));
        EXPECT_TRUE(moved.DoesNothing());
        EXPECT_EQ(RunChain({moved}, ribbon->vertices), ribbon->vertices);
    }
}

TEST(DeformChain, BendsAndTwistsTooSmallForFloatLeaveTheMeshUnchangedInsteadOfNaN) {
    // Not "approximately zero" by the comparison rule, yet 1/k overflows to infinity.
    auto ribbon = testing::MakeRibbon(3, 12);
    const std::pair<const char*, DeformStep> cases[] = {
        {"tiny angle", BendStep(1e-40f, 0, 1)},
        {"bounds 1e-40 apart", BendStep(90, 0, 1e-40f)},
        {"twist bounds 1e-40 apart", TwistStep(0, 90, 0, 1e-40f)},
    };
    for (const auto& [name, step] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(step.DoesNothing());
        EXPECT_EQ(RunChain({step}, ribbon->vertices), ribbon->vertices);
    }
}

TEST(DeformChain, CurveLookupUsesTheSamplesAndWrapsOnBothSides) {
    testing::OnEveryPath([&] {
        struct Case {
            WrapMode wrap;
            float t;
            float expected;  // samples are c_k = k, so inside [0, 1] the value is 31·t
        };
        const Case cases[] = {
            {WrapMode::Clamp, 1.0f, 31},         {WrapMode::Clamp, 4.0f, 31},
            {WrapMode::Clamp, -3.0f, 0},         {WrapMode::Clamp, 0.5f, 15.5f},
            {WrapMode::Loop, 1.25f, 7.75f},      {WrapMode::Loop, -0.25f, 23.25f},
            {WrapMode::Loop, 3.0f, 0},           {WrapMode::Loop, -2.0f, 31},
            {WrapMode::PingPong, 1.25f, 23.25f}, {WrapMode::PingPong, -0.25f, 7.75f},
            {WrapMode::PingPong, 2.5f, 15.5f},   {WrapMode::PingPong, -1.5f, 15.5f},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "wrap " << static_cast<int>(c.wrap) << " t " << c.t);
            const DeformStep step = RampCurveStep(c.wrap, c.wrap, 2.0f);
            const Vector3 out = RunChain({step}, Vector3(0.5f, 1.0f, c.t));
            EXPECT_NEAR(out.y, 1.0f + 2.0f * c.expected, 1e-4f);
            EXPECT_NEAR(ReferenceDeformation<double>::CurveValue(step.curve, c.t), c.expected, 1e-9);
            EXPECT_EQ(out.x, 0.5f);
            EXPECT_EQ(out.z, c.t);
        }
    });
}

TEST(DeformChain, CurveAtTimeOneAndBeyondAddsFactorTimesTheLastSample) {
    testing::OnEveryPath([&] {
        DeformStep step = RampCurveStep(WrapMode::Clamp, WrapMode::Clamp, 3.0f, 0.25f);
        step.curve.samples[31] = -4.0f;
        for (float z : {0.75f, 1.5f, 40.0f})
            EXPECT_EQ(RunChain({step}, Vector3(0, 0, z)).y, 3.0f * -4.0f) << z;
    });
}

TEST(DeformChain, SmallBendAnglesKeepTheirPrecision) {
    testing::OnEveryPath([&] {
        // r grows as 1/angle, so r + r·cos θ cancels away the digits that matter; the half-angle
        // form must stay close to a double-precision evaluation.
        auto ribbon = testing::MakeRibbon(2, 40);
        for (float angle : {0.01f, 0.5f, 2.0f}) {
            for (BoundsMode mode : {BoundsMode::Limited, BoundsMode::Unlimited}) {
                const DeformStep step = BendStep(angle, 0.2f, 1.7f, mode);
                std::vector<Vector3> positions;
                for (const Vector3& v : ribbon->vertices) positions.push_back({v.y * 0.05f, v.x, v.y});
                const auto fast = RunChain({step}, positions);
                float worst = 0;
                for (size_t i = 0; i < positions.size(); ++i) {
                    const glm::dvec3 exact =
                        ReferenceDeformation<double>::Apply(step, glm::dvec3(positions[i]));
                    worst = std::max(worst, static_cast<float>(glm::length(glm::dvec3(fast[i]) - exact)));
                }
                EXPECT_LT(worst, 1e-6f) << "angle " << angle << " mode " << static_cast<int>(mode);
            }
        }
    });
}

// Sets `field` of `settings` to the value of largest magnitude (near its current one, and of
// its sign) whose kernel still takes `range`: the edge of that polynomial's range as the kernel
// sees it after its own rounding.
template <class Kernel, class Settings>
void MoveToTheEdge(fasttrig::AngleRange range, Settings& settings, float& field) {
    auto rangeOf = [&](float v) {
        field = v;
        return Kernel::Make(settings, Affine3()).angles;
    };
    const float outward = std::copysign(1e9f, field);
    float value = field;
    for (int i = 0; i < 64 && rangeOf(value) != range; ++i) value = std::nextafter(value, 0.0f);
    for (int i = 0; i < 64 && rangeOf(std::nextafter(value, outward)) == range; ++i)
        value = std::nextafter(value, outward);
    field = value;
    ASSERT_EQ(rangeOf(value), range);
    ASSERT_NE(rangeOf(std::nextafter(value, outward)), range);
    field = value;
}

TEST(DeformChain, BendsAndTwistsAtTheEdgeOfEachPolynomialsRangeStayAccurate) {
    testing::OnEveryPath([&] {
        using fasttrig::AngleRange;
        const std::pair<AngleRange, float> ranges[] = {{AngleRange::Short, fasttrig::kShortLimit},
                                                       {AngleRange::Near, fasttrig::kNearLimit}};
        // Points through the whole bent slab and beyond it, where the largest angle acts.
        std::vector<Vector3> points;
        for (int i = 0; i <= 40; ++i) points.push_back({0.02f * (i % 3), -0.2f + 0.04f * i, 0.05f * i - 1});
        for (const auto& [range, limit] : ranges) {
            SCOPED_TRACE(static_cast<int>(range));
            DeformStep bend = BendStep(2 * limit / math::kDeg2Rad, 0, 1);
            MoveToTheEdge<BendKernel>(range, bend.bend, bend.bend.angle);
            DeformStep twist = TwistStep(0, limit / math::kDeg2Rad, -0.5f, 0.5f);
            MoveToTheEdge<TwistKernel>(range, twist.twist, twist.twist.endAngle);
            DeformStep reversed =
                TwistStep(-limit / math::kDeg2Rad, 0, -0.5f, 0.5f, BoundsMode::Limited, false);
            MoveToTheEdge<TwistKernel>(range, reversed.twist, reversed.twist.startAngle);
            for (const DeformStep& step : {bend, twist, reversed}) {
                const auto fast = RunChain({step}, points);
                for (size_t i = 0; i < points.size(); ++i) {
                    const glm::dvec3 exact = ReferenceDeformation<double>::Apply(step, glm::dvec3(points[i]));
                    EXPECT_LT(glm::length(glm::dvec3(fast[i]) - exact), 1e-6) << "point " << i;
                }
            }
        }
    });
}

// Runs the steps over the points placed after 0–8 other points, so that each point falls on
// every lane of an eight-wide group and into tails of every length, and expects the same
// result wherever it sits.
void ExpectTheSameResultInEveryPlace(const std::vector<DeformStep>& steps, const std::vector<Vector3>& points,
                                     const Vector3& filler) {
    const auto alone = RunChain(steps, points);
    for (int before = 1; before <= 8; ++before) {
        std::vector<Vector3> placed(before, filler);
        placed.insert(placed.end(), points.begin(), points.end());
        const auto out = RunChain(steps, placed);
        for (size_t i = 0; i < points.size(); ++i)
            ASSERT_EQ(out[before + i], alone[i]) << "point " << i << " after " << before;
    }
}

TEST(DeformChain, APointsResultDoesNotDependOnTheOtherPointsProcessedWithIt) {
    testing::OnEveryPath([&] {
        // Runs along each step's own axis with stretches wholly before its bounds, inside them and
        // wholly beyond them, and points exactly on the bounds: eight points on one side share one
        // sine and cosine (or curve value), which must be the one each would get on its own.
        const float top = 0.125f;
        DeformStep curveThenBend = RampCurveStep(WrapMode::Clamp, WrapMode::Clamp, 0.5f, -0.25f);
        struct Case {
            const char* name;
            std::vector<DeformStep> steps;
            int axis;  // the coordinate the points run along
        };
        const Case cases[] = {
            {"bend", {BendStep(170, 0, top)}, 1},
            {"unlimited bend", {BendStep(40, 0, 2, BoundsMode::Unlimited)}, 1},
            {"smooth twist", {TwistStep(0, 54, 0, top)}, 2},
            {"linear twist", {TwistStep(-30, 80, 0, top, BoundsMode::Limited, false)}, 2},
            {"clamped curve, last", {RampCurveStep(WrapMode::Clamp, WrapMode::Clamp, 0.5f, -0.25f)}, 2},
            {"clamped curve, then a bend", {curveThenBend, BendStep(90, 0, top)}, 2},
            {"looping curve", {RampCurveStep(WrapMode::Loop, WrapMode::PingPong, 0.5f, -0.25f)}, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<Vector3> points;
            for (int i = 0; i < 70; ++i) {
                Vector3 p(0.01f * (i % 5), 0.02f * (i % 3), 0.03f * (i % 4));
                p[c.axis] = -1.0f + 0.04f * static_cast<float>(i);
                points.push_back(p);
            }
            for (float edge : {0.0f, top, 1.0f, 0.25f, 1.25f}) {  // the bounds, and t = 0 and 1 of the curves
                Vector3 p(0.3f, 0.1f, 0.2f);
                p[c.axis] = edge;
                points.push_back(p);
            }
            Vector3 far(0.1f, 0.2f, 0.3f);
            far[c.axis] = 5.0f;
            ExpectTheSameResultInEveryPlace(c.steps, points, far);
            ExpectTheSameResultInEveryPlace(c.steps, points, -far);
        }
    });
}

TEST(DeformChain, ANaNPointSpoilsNoOtherPointOfItsGroup) {
    testing::OnEveryPath([&] {
        // Eight points beyond a bend's top (and past a curve's end) would share one turn; a NaN
        // among them must neither take that shortcut for itself nor change the others.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::vector<DeformStep> steps = {BendStep(170, 0, 0.125f), TwistStep(0, 54, 0, 0.5f),
                                               RampCurveStep(WrapMode::Clamp, WrapMode::Clamp, 0.5f)};
        std::vector<Vector3> points;
        for (int i = 0; i < 16; ++i) points.push_back({0.01f * i, 3 + 0.1f * i, 2 + 0.1f * i});
        const auto clean = RunChain(steps, points);
        for (int at : {0, 5, 15}) {
            std::vector<Vector3> spoiled = points;
            spoiled[at].y = nan;
            const auto out = RunChain(steps, spoiled);
            for (size_t i = 0; i < points.size(); ++i) {
                if (static_cast<int>(i) == at) continue;
                EXPECT_EQ(out[i], clean[i]) << "point " << i << " with a NaN at " << at;
            }
            EXPECT_TRUE(std::isnan(out[at].x) || std::isnan(out[at].y) || std::isnan(out[at].z));
        }
    });
}

TEST(DeformChain, ReversedBoundsAndFarPointsGiveEveryPathTheAnswerOfThePlainLoops) {
    // A limited bend or twist whose top lies below its bottom clamps the low bound first, so
    // every point at or above the bottom takes the top: the shortcuts the vector paths take for
    // ordered bounds would move those points elsewhere. A looping curve far out along its axis
    // wraps a whole number of times: a float that large is its own integer part, which no
    // 32-bit integer holds.
    struct Case {
        const char* name;
        DeformStep step;
        int axis;        // the coordinate the bounds or the curve lie along
        float distance;  // how far out the points lie
    };
    const Case cases[] = {
        {"bend, reversed", BendStep(120, 0.6f, 0.2f), 1, 1},
        {"smooth twist, reversed", TwistStep(10, 70, 0.5f, -0.5f), 2, 1},
        {"linear twist, reversed", TwistStep(-20, 60, 0.4f, -0.3f, BoundsMode::Limited, false), 2, 1},
        {"looping curve, far", RampCurveStep(WrapMode::Loop, WrapMode::Loop, 0.5f, 0.3f), 2, 3e9f},
        {"ping-pong curve, far", RampCurveStep(WrapMode::PingPong, WrapMode::PingPong, 0.5f), 2, 1e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector3> points;
        for (int i = 0; i < 40; ++i) {
            Vector3 p(0.05f * (i % 3), 0.04f * (i % 5), 0.03f * (i % 7));
            p[c.axis] = c.distance * (-1.0f + 0.05f * static_cast<float>(i));
            points.push_back(p);
        }
        kernels::UsePath(kernels::KernelPath::Loops);
        const auto expected = RunChain({c.step}, points);
        testing::OnEveryPath([&] {
            const auto out = RunChain({c.step}, points);
            for (size_t i = 0; i < points.size(); ++i)
                for (int k = 0; k < 3; ++k)  // each coordinate on its own scale: the far one dwarfs the rest
                    EXPECT_LE(std::fabs(out[i][k] - expected[i][k]), 1e-5f * (1 + std::fabs(expected[i][k])))
                        << "point " << i << ", coordinate " << k;
        });
    }
}

// Parameters around the ranges the game uses: bent lengths from 0.1 (a 180° fold) up, bend
// angles to ±270° and twists to ±250° (so both the short-range and the general sine paths run),
// rigid frames within a few units of the mesh.
DeformStep RandomStep(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<int> pick(0, 2);
    DeformStep step;
    switch (pick(rng)) {
        case 0: {
            // An unlimited bend wraps the whole mesh, so it gets a gentle rate (at most π per
            // unit); a limited one may be as tight as a real fold.
            const bool unlimited = pick(rng) == 0;
            const float bottom = unit(rng);
            const float length = unlimited ? 1 + std::fabs(unit(rng)) : 0.1f + std::fabs(unit(rng));
            step =
                BendStep(270 * unit(rng), bottom, bottom + length,  // beyond 183° the general sine path runs
                         unlimited ? BoundsMode::Unlimited : BoundsMode::Limited);
            break;
        }
        case 1: {
            const float bottom = 2 * unit(rng);
            step = TwistStep(180 * unit(rng), 180 * unit(rng), bottom, bottom + 0.1f + std::fabs(unit(rng)),
                             pick(rng) == 0 ? BoundsMode::Unlimited : BoundsMode::Limited, pick(rng) != 0);
            step.twist.offset = 30 * unit(rng);
            step.twist.factor = std::fabs(unit(rng));
            break;
        }
        default: {
            const WrapMode wraps[] = {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong};
            step = RampCurveStep(wraps[pick(rng)], wraps[pick(rng)], unit(rng), unit(rng));
            // A smooth lift like the peel-off and tower curves, joined up at the ends: a looping
            // curve that jumps from c31 back to c0 puts a point on the jump on either side
            // depending on its last bit.
            const float amplitude = unit(rng), phase = unit(rng);
            for (int k = 0; k < CurveDisplaceSettings::kSampleCount; ++k)
                step.curve.samples[k] = amplitude * std::sin(2 * kPi * k / 31.0f + phase);
            break;
        }
    }
    const Vector3 position(2 * unit(rng), 2 * unit(rng), 2 * unit(rng));
    const Quaternion rotation = math::Euler(180 * unit(rng), 180 * unit(rng), 180 * unit(rng));
    testing::SetFrame(step, math::TRS(position, rotation, Vector3(1)));
    return step;
}

TEST(DeformChain, AgreesWithThePlainFormulasOnRandomMeshesAndFrames) {
    testing::OnEveryPath([&] {
        // A tight fold turns a rounding of its input by δ into δ·k·distance (k up to ~30 per unit,
        // points up to ~8 units out), so the bar is set relative to a plain float evaluation of the
        // same formulas: the fast path must be at least as close to double precision.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> coordinate(-3, 3);
        double worst = 0, worstNaive = 0;
        for (int trial = 0; trial < 300; ++trial) {
            std::vector<DeformStep> steps;
            const int count = 1 + trial % 3;
            for (int i = 0; i < count; ++i) steps.push_back(RandomStep(rng));
            std::vector<Vector3> positions(37 + trial % 29);
            for (auto& p : positions) p = {coordinate(rng), coordinate(rng), coordinate(rng)};
            const auto fast = RunChain(steps, positions);
            for (size_t i = 0; i < positions.size(); ++i) {
                glm::dvec3 exact(positions[i]);
                for (const DeformStep& step : steps) exact = ReferenceDeformation<double>::Apply(step, exact);
                glm::vec3 naive(positions[i]);
                for (const DeformStep& step : steps) naive = ReferenceDeformation<float>::Apply(step, naive);
                worst = std::max(worst, glm::length(glm::dvec3(fast[i]) - exact));
                worstNaive = std::max(worstNaive, glm::length(glm::dvec3(naive) - exact));
            }
        }
        std::printf("largest distance from the double-precision formulas: fast %.3g, plain float %.3g\n",
                    worst, worstNaive);
        EXPECT_LT(worst, 2e-4);
        EXPECT_LE(worst, worstNaive);
    });
}

TEST(DeformChain, RunningInBatchesGivesTheSameResultAsOneRun) {
    std::mt19937 rng(99);
    std::vector<DeformStep> steps = {RandomStep(rng), RandomStep(rng), RandomStep(rng)};
    auto ribbon = testing::MakeRibbon(5, 100);
    DeformChain chain;
    chain.Build(steps);
    VertexStreams source, a, b, out;
    source.Load(ribbon->vertices);
    a.Resize(64);  // scratch for one batch is enough
    b.Resize(64);
    out.Resize(source.count());
    for (int begin = 0; begin < source.count(); begin += 64)
        chain.Run(source, begin, std::min(begin + 64, source.count()), a, b, out);
    std::vector<Vector3> batched;
    for (int i = 0; i < source.count(); ++i) batched.push_back(out.At(i));
    EXPECT_EQ(batched, RunChain(steps, ribbon->vertices));
}

}  // namespace
}  // namespace spool
