// The parity interleave puts every point where its vertex belongs and nothing past the end, and
// the one that takes the bounds on the way gives what the separate interleave and bounds kernels
// give, for blocks of four and eight pairs with every kind of tail and with NaN points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "mesh-deformation/DeformKernels.h"
#include "tests/mesh-deformation/DeformTestSupport.h"

namespace spool {
namespace {

struct Case {
    const char* name;
    int count;
    int nanAt;  // vertex whose x is NaN, −1 for none
};

TEST(DeformKernels, InterleaveWithBoundsMatchesInterleaveThenBounds) {
    testing::OnEveryPath([&] {
        const Case cases[] = {
            {"one vertex", 1, -1},    {"one pair", 2, -1},          {"odd tail", 9, -1},
            {"whole blocks", 16, -1}, {"two long blocks", 32, -1},  {"odd after blocks", 33, -1},
            {"long odd", 37, -1},     {"NaN inside", 37, 20},       {"NaN in the tail", 37, 36},
            {"NaN first", 37, 0},     {"NaN odd in a block", 40, 7}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<float> x(c.count), y(c.count), z(c.count);
            for (int i = 0; i < c.count; ++i) {
                // Distinct values whose extremes fall on different vertices per axis.
                x[i] = std::sin(1.7f * i) * (i + 1);
                y[i] = std::cos(0.9f * i) * (40 - i);
                z[i] = 0.25f * static_cast<float>((i * 7) % 11) - 1.0f;
            }
            if (c.nanAt >= 0) x[c.nanAt] = std::numeric_limits<float>::quiet_NaN();
            // One more vector than the points, to catch a write past the end.
            const Vector3 guard(-7, -7, -7);
            std::vector<Vector3> expected(c.count + 1, guard), actual(c.count + 1, guard);
            Vector3 expectedLo, expectedHi, lo, hi;
            kernels::RunInterleaveByParity(x.data(), y.data(), z.data(), expected.data(), c.count);
            const int evens = (c.count + 1) / 2;
            for (int v = 0; v < c.count; ++v) {
                const int slot = v % 2 == 0 ? v / 2 : evens + v / 2;
                const Vector3 point(x[slot], y[slot], z[slot]);
                EXPECT_EQ(0, std::memcmp(&expected[v], &point, sizeof(Vector3)))
                    << "vertex " << v << " in place";
            }
            EXPECT_EQ(expected[c.count], guard);
            kernels::RunBounds(x.data(), y.data(), z.data(), 0, c.count, expectedLo, expectedHi);
            kernels::RunInterleaveByParityBounds(x.data(), y.data(), z.data(), actual.data(), c.count, lo,
                                                 hi);
            EXPECT_EQ(actual[c.count], guard);
            for (int i = 0; i < c.count; ++i) {
                // Compared bit for bit, so that NaN entries match too.
                EXPECT_EQ(0, std::memcmp(&expected[i], &actual[i], sizeof(Vector3))) << "vertex " << i;
            }
            EXPECT_EQ(0, std::memcmp(&lo, &expectedLo, sizeof(Vector3)));
            EXPECT_EQ(0, std::memcmp(&hi, &expectedHi, sizeof(Vector3)));
            if (c.nanAt > 0) {
                EXPECT_FALSE(std::isnan(lo.x) || std::isnan(hi.x)) << "a NaN point reached the bounds";
            }
        }
    });
}

}  // namespace
}  // namespace spool
