// The parity interleave puts every point where its vertex belongs and nothing past the end, and
// the one that takes the bounds on the way gives what the separate interleave and bounds kernels
// give, for blocks of four and eight pairs with every kind of tail and with NaN points; the
// bounds kernel finds an extreme wherever it lies.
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

// Bounds run in lane groups, several chains of them at a time, and a padded tail: an extreme
// must count wherever it lies, in any chain, in the tail or at the span's first point.
TEST(DeformKernels, BoundsFindTheExtremesWhereverTheyLieInTheSpan) {
    testing::OnEveryPath([&] {
        for (int begin : {0, 3}) {
            for (int count = 1; count <= 40; ++count) {
                const int end = begin + count;
                for (int at = begin; at < end; ++at) {
                    std::vector<float> x(end), y(end), z(end);
                    for (int i = 0; i < end; ++i) {
                        x[i] = 0.5f * std::sin(1.3f * i);
                        y[i] = 0.5f * std::cos(0.7f * i);
                        z[i] = 0.1f * static_cast<float>(i % 5);
                    }
                    x[at] = 9.0f;   // the greatest x
                    y[at] = -9.0f;  // the least y
                    z[(at + 1 - begin) % count + begin] = -3.0f;
                    Vector3 lo, hi;
                    kernels::RunBounds(x.data(), y.data(), z.data(), begin, end, lo, hi);
                    Vector3 expectedLo(x[begin], y[begin], z[begin]), expectedHi = expectedLo;
                    for (int i = begin; i < end; ++i) {
                        expectedLo = glm::min(expectedLo, Vector3(x[i], y[i], z[i]));
                        expectedHi = glm::max(expectedHi, Vector3(x[i], y[i], z[i]));
                    }
                    ASSERT_EQ(lo, expectedLo)
                        << "begin " << begin << ", " << count << " points, extreme at " << at;
                    ASSERT_EQ(hi, expectedHi)
                        << "begin " << begin << ", " << count << " points, extreme at " << at;
                }
            }
        }
    });
}

}  // namespace
}  // namespace spool
