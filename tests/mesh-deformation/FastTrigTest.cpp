// The short-range sine and cosine polynomials against double precision over their whole range,
// the edges included, and the choice of polynomial for a range of angles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh-deformation/FastTrig.h"

namespace spool {
namespace {

using fasttrig::AngleRange;

struct PolynomialCase {
    const char* name;
    void (*sinCos)(float, float&, float&);
    float limit;
    double tolerance;  // a couple of float ulps at 1
};

TEST(FastTrig, ShortRangePolynomialsStayCloseToDoublePrecisionUpToTheirEdge) {
    const PolynomialCase cases[] = {
        {"short", fasttrig::SinCosShort, fasttrig::kShortLimit, 1e-7},
        {"near", fasttrig::SinCosNear, fasttrig::kNearLimit, 2e-7},
    };
    for (const PolynomialCase& c : cases) {
        SCOPED_TRACE(c.name);
        double worst = 0;
        auto check = [&](float x) {
            float s, co;
            c.sinCos(x, s, co);
            worst =
                std::max({worst, std::fabs(s - std::sin(double(x))), std::fabs(co - std::cos(double(x)))});
            // Small bends rely on the sine keeping its relative precision near zero.
            if (x != 0) {
                EXPECT_LT(std::fabs(s / std::sin(double(x)) - 1), 2e-7) << x;
            }
        };
        constexpr int kSteps = 20000;
        for (int i = -kSteps; i <= kSteps; ++i) check(c.limit * static_cast<float>(i) / kSteps);
        for (float x : {c.limit, -c.limit, 1e-20f, -1e-30f}) check(x);
        EXPECT_LT(worst, c.tolerance);
    }
}

TEST(FastTrig, ARangeTakesTheCheapestPolynomialThatCoversIt) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, AngleRange> cases[] = {
        {0.0f, AngleRange::Short},
        {fasttrig::kShortLimit, AngleRange::Short},
        {std::nextafter(fasttrig::kShortLimit, inf), AngleRange::Near},
        {fasttrig::kNearLimit, AngleRange::Near},
        {std::nextafter(fasttrig::kNearLimit, inf), AngleRange::Any},
        {1e4f, AngleRange::Any},
        {std::numeric_limits<float>::quiet_NaN(), AngleRange::Any},
    };
    for (const auto& [largest, expected] : cases) EXPECT_EQ(fasttrig::RangeOf(largest), expected) << largest;
}

}  // namespace
}  // namespace spool
