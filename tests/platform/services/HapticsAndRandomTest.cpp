// Haptic pulses are recorded with their frame; random integers stay in range, cover it evenly
// and repeat from a seed.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ServiceTestSupport.h"
#include "platform/services/Haptics.h"
#include "platform/services/RandomRange.h"

namespace spool {
namespace {

using testing::ServiceTest;

TEST_F(ServiceTest, PulsesAreRecordedWithTheirFrameAndStrength) {
    // No frame has run yet, so this pulse is recorded with frame 0; the two after Frames(3) share
    // frame 3 and keep their call order.
    Haptics::MediumPulse();
    Frames(3);
    Haptics::HeavyPulse();
    Haptics::Pulse(HapticStrength::Medium);
    EXPECT_EQ(Haptics::PulsesJson(), nlohmann::json::parse(R"([{"frame": 0, "strength": "Medium"},
        {"frame": 3, "strength": "Heavy"}, {"frame": 3, "strength": "Medium"}])"));
    Haptics::Clear();
    EXPECT_TRUE(Haptics::pulses().empty());
}

TEST(RandomRangeTest, TheSameSeedGivesTheSameNumbers) {
    auto draw = [] {
        std::vector<int> values;
        // With 1000 possible values per draw, 50 draws make an accidental match between two seeds
        // practically impossible.
        for (int i = 0; i < 50; ++i) values.push_back(RandomRange::Range(0, 1000));
        return values;
    };
    RandomRange::Seed(42);
    const auto first = draw();
    RandomRange::Seed(42);
    EXPECT_EQ(draw(), first);
    RandomRange::Seed(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomRangeTest, ValuesStayInRangeAndEveryValueComesUpAboutEquallyOften) {
    RandomRange::Seed(7);
    std::vector<int> counts(5, 0);
    for (int i = 0; i < 50000; ++i) {
        // The upper bound is exclusive, so the values are 3 to 7, and v - 3 is a valid index into
        // the five counters only because the assertions above it are fatal.
        const int v = RandomRange::Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        ++counts[v - 3];
    }
    // 50000 draws over 5 values average 10000 each with a standard deviation near 89, so 400
    // allows about 4.5 deviations; the fixed seed makes the outcome repeatable.
    for (int count : counts) EXPECT_NEAR(count, 10000, 400);
}

TEST(RandomRangeTest, EmptyAndExtremeRanges) {
    // An empty or reversed range returns its lower bound, and a range one wide, such as -3 to -2,
    // has only that value.
    EXPECT_EQ(RandomRange::Range(4, 4), 4);
    EXPECT_EQ(RandomRange::Range(9, 2), 9);
    EXPECT_EQ(RandomRange::Range(-3, -2), -3);
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so computing it with signed
        // arithmetic would overflow. Both signs must turn up within 64 draws.
        const int v = RandomRange::Range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        ASSERT_LT(v, INT_MAX);
    }
    EXPECT_TRUE(negative && positive);
}

}  // namespace
}  // namespace spool
