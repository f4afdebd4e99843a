#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/curves/AnimationCurve.h"
#include "platform/curves/CurveAsset.h"

using namespace spool;

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// 0 → 1 → 0.5 over [0, 2], with slopes that make every Hermite term count.
AnimationCurve Bump() {
    return AnimationCurve({{0, 0, 0, 2}, {1, 1, 0.5f, -1}, {2, 0.5f, 0, 0}});
}

struct At {
    float t;
    float value;
};

}  // namespace

TEST(AnimationCurve, PassesThroughItsKeysAndFollowsTheHermiteCubicBetweenThem) {
    const AnimationCurve curve = Bump();
    // Between keys 0 and 1 (dt = 1): h00·0 + h10·2 + h01·1 + h11·0.5 at s = 0.25 and 0.5.
    auto first = [](float s) {
        return (s * s * s - 2 * s * s + s) * 2 + (-2 * s * s * s + 3 * s * s) + (s * s * s - s * s) * 0.5f;
    };
    // Between keys 1 and 2: h00·1 + h10·(−1) + h01·0.5 (end slope 0) at s = 0.5.
    const float s = 0.5f;
    const float second =
        (2 * s * s * s - 3 * s * s + 1) - (s * s * s - 2 * s * s + s) + (-2 * s * s * s + 3 * s * s) * 0.5f;
    const At cases[] = {{0, 0},        {1, 1}, {2, 0.5f}, {0.25f, first(0.25f)}, {0.5f, first(0.5f)},
                        {1.5f, second}};
    for (const At& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-6f) << "t = " << c.t;
}

TEST(AnimationCurve, KeysAtUnevenTimesScaleTheirTangentsByTheSegmentLength) {
    // A straight line with slope 3 over a segment of length 4 stays straight.
    const AnimationCurve line({{1, 2, 3, 3}, {5, 14, 3, 3}});
    for (float t : {1.0f, 2.0f, 3.3f, 5.0f}) EXPECT_NEAR(line.Evaluate(t), 2 + 3 * (t - 1), 1e-5f) << t;
}

TEST(AnimationCurve, PresetsAreLinearEaseInOutAndConstant) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 1, 2, 5);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve flat = AnimationCurve::Constant(0, 1, 7);
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(linear.Evaluate(t), 1 + 2 * t, 1e-5f) << t;
    // Smoothstep: 3t² − 2t³, flat at both ends.
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(ease.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.001f), 0, 1e-5f);
    EXPECT_EQ(flat.Evaluate(0.4f), 7);
    // A preset over no time at all is one key of the end value.
    EXPECT_EQ(AnimationCurve::EaseInOut(1, 0, 1, 3).length(), 1);
    EXPECT_EQ(AnimationCurve::Linear(1, 0, 1, 3).Evaluate(0), 3);
}

TEST(AnimationCurve, WrapModesContinueTheCurveBeforeAndAfterItsKeys) {
    struct Case {
        WrapMode pre, post;
        float t;
        float expectedAt;  // the time inside [1, 3] whose value is expected
    };
    // Keys from t = 1 to t = 3 (span 2).
    const Case cases[] = {
        {WrapMode::Clamp, WrapMode::Clamp, -5, 1},
        {WrapMode::Clamp, WrapMode::Clamp, 9, 3},
        {WrapMode::Loop, WrapMode::Loop, 0.5f, 2.5f},
        {WrapMode::Loop, WrapMode::Loop, 3.5f, 1.5f},
        {WrapMode::Loop, WrapMode::Loop, 7.25f, 1.25f},
        {WrapMode::PingPong, WrapMode::PingPong, 3.5f, 2.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 5.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 0.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, -1.5f, 2.5f},
        {WrapMode::Loop, WrapMode::Clamp, 4, 3},
        {WrapMode::Clamp, WrapMode::PingPong, 0, 1},
    };
    AnimationCurve curve({{1, 0, 0, 1}, {2, 3, -1, 2}, {3, 1, 0, 0}});
    const AnimationCurve reference = curve;
    for (const Case& c : cases) {
        curve.preWrapMode = c.pre;
        curve.postWrapMode = c.post;
        EXPECT_NEAR(curve.Evaluate(c.t), reference.Evaluate(c.expectedAt), 1e-5f)
            << ToString(c.pre) << "/" << ToString(c.post) << " at " << c.t;
    }
}

TEST(AnimationCurve, InfiniteTangentsHoldTheValueUntilTheNextKey) {
    const AnimationCurve steps({{0, 1, 0, kInf}, {1, 5, kInf, kInf}, {2, 9, -kInf, 0}});
    const At cases[] = {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}, {1.5f, 5}, {2, 9}};
    for (const At& c : cases) EXPECT_EQ(steps.Evaluate(c.t), c.value) << c.t;
}

TEST(AnimationCurve, DegenerateCurvesAndTimesGiveDefinedValues) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_EQ(AnimationCurve({{2, 4, 1, 1}}).Evaluate(-10), 4);
    AnimationCurve jump({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 3, 0, 0}, {2, 3, 0, 0}});
    jump.postWrapMode = WrapMode::Loop;
    EXPECT_EQ(jump.Evaluate(1), 3);  // two keys at one time: the later one wins from there on
    EXPECT_EQ(jump.Evaluate(std::nanf("")), 0);
    EXPECT_EQ(jump.Evaluate(kInf), 3);
    EXPECT_EQ(jump.Evaluate(-kInf), 0);
    // All keys at one time: no span to wrap over.
    AnimationCurve point({{1, 2, 0, 0}, {1, 6, 0, 0}});
    point.preWrapMode = point.postWrapMode = WrapMode::Loop;
    EXPECT_EQ(point.Evaluate(0), 2);
    EXPECT_EQ(point.Evaluate(3), 6);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey({1, 10}), 0);
    EXPECT_EQ(curve.AddKey({0, 0}), 0);
    EXPECT_EQ(curve.AddKey({1, 20}), 2);  // after the key of the same time
    EXPECT_EQ(curve.AddKey({0.5f, 5}), 1);
    ASSERT_EQ(curve.length(), 4);
    EXPECT_EQ(curve.keys[3].value, 20);
    EXPECT_NEAR(curve.Evaluate(0.5f), 5, 1e-6f);
}

TEST(AnimationCurve, CurveAssetsAreSharedByName) {
    auto asset = std::make_shared<CurveAsset>();
    asset->name = "PeelCurve";
    asset->curve = AnimationCurve::Linear(0, 0, 1, 2);
    AssetLibrary library;
    library.Add(asset);
    auto found = library.Find<CurveAsset>("PeelCurve");
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->curve.Evaluate(0.5f), 1, 1e-6f);
    EXPECT_EQ(library.Find<CurveAsset>("Other"), nullptr);
}
