// The interleave that takes the bounds on the way must give what the separate interleave and
// bounds kernels give, for every tail length of its four-pair blocks and with NaN points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "mesh-deformation/DeformKernels.h"

namespace spool {
namespace {

struct Case {
    const char* name;
    int count;
    int nanAt;  // vertex whose x is NaN, −1 for none
};

TEST(DeformKernels, InterleaveWithBoundsMatchesInterleaveThenBounds) {
    const Case cases[] = {{"one vertex", 1, -1},      {"one pair", 2, -1},      {"odd tail", 9, -1},
                          {"whole blocks", 16, -1},   {"long odd", 37, -1},     {"NaN inside", 37, 20},
                          {"NaN in the tail", 37, 36}, {"NaN first", 37, 0}};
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
        std::vector<Vector3> expected(c.count), actual(c.count);
        Vector3 expectedLo, expectedHi, lo, hi;
        kernels::RunInterleaveByParity(x.data(), y.data(), z.data(), expected.data(), c.count);
        kernels::RunBounds(x.data(), y.data(), z.data(), 0, c.count, expectedLo, expectedHi);
        kernels::RunInterleaveByParityBounds(x.data(), y.data(), z.data(), actual.data(), c.count, lo, hi);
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
}

}  // namespace
}  // namespace spool
