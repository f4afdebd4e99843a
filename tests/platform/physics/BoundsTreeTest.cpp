// The bounds tree hands out runs of slots that must hold every entry whose span meets a
// query, each entry once, whether the tree is small enough to test its leaves in one pass or
// large enough to be walked, and after entries have been refitted in place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/BoundsTree.h"

using namespace spool;

namespace {

bool Meet(const Span& a, const Span& b) {
    for (int k = 0; k < 3; ++k)
        if (!(a.lo[k] <= b.hi[k] && a.hi[k] >= b.lo[k])) return false;
    return true;
}

bool IsFinite(const Span& s) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(s.lo[k]) || !std::isfinite(s.hi[k])) return false;
    return true;
}

/// Spans like a level's colliders: mostly small ones spread over a board, a few boards far
/// larger than the rest, some of no size, and (for entries) now and then one that is not
/// finite.
Span RandomSpan(std::mt19937& rng, float spread, bool entry = true) {
    std::uniform_real_distribution<float> place(-spread, spread), size(0, 3), unit(0, 1);
    Span s;
    const float pick = unit(rng);
    for (int k = 0; k < 3; ++k) {
        const float centre = place(rng);
        const float half = pick < 0.003f ? spread : pick < 0.03f ? 0.0f : size(rng);
        s.lo[k] = centre - half;
        s.hi[k] = centre + half;
    }
    if (entry && pick > 0.99f) s.hi[0] = std::numeric_limits<float>::infinity();
    if (entry && pick > 0.995f) s.lo[1] = std::numeric_limits<float>::quiet_NaN();
    return s;
}

/// Which entries the tree's runs and its loose list hand out for `query`, counting each
/// time an entry is handed out.
std::vector<int> HandedOut(const BoundsTree& tree, const Span& query, std::size_t entries) {
    std::vector<int> times(entries, 0);
    tree.ForEachRunMeeting(query, [&](std::uint32_t first, std::uint32_t count) {
        ASSERT_LE(std::size_t(first) + count, tree.slots().size());
        for (std::uint32_t s = first; s < first + count; ++s) ++times[tree.slots()[s]];
    });
    for (std::uint32_t i : tree.loose()) ++times[i];
    return times;
}

}  // namespace

TEST(BoundsTree, RunsHoldEveryEntryThatMeetsAQueryOnceAndLittleElse) {
    // Sizes on both sides of the number of leaves a query tests in one pass (16 entries a leaf).
    const std::size_t kSizes[] = {0, 1, 7, 300, 2040, 2100, 6000};
    for (std::size_t size : kSizes) {
        SCOPED_TRACE("entries " + std::to_string(size));
        std::mt19937 rng(unsigned(size) + 1);
        const float spread = 2.0f * std::sqrt(float(size) + 1);
        std::vector<Span> spans(size);
        for (Span& s : spans) s = RandomSpan(rng, spread);
        BoundsTree tree;
        tree.Build(spans);
        ASSERT_EQ(tree.size(), size);
        std::uniform_int_distribution<std::size_t> pick(0, size == 0 ? 0 : size - 1);
        std::size_t handedOut = 0, meeting = 0;
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Refits in place between rounds: moved entries must be found where they are now.
            for (int k = 0; k < 40 && size > 0 && round > 0; ++k) {
                const std::size_t i = pick(rng);
                const Span moved = RandomSpan(rng, spread);
                if (tree.Update(i, moved)) spans[i] = moved;
            }
            for (int q = 0; q < 30; ++q) {
                const Span query = RandomSpan(rng, spread, false);
                const std::vector<int> times = HandedOut(tree, query, size);
                for (std::size_t i = 0; i < size; ++i) {
                    ASSERT_LE(times[i], 1) << "entry " << i << " handed out twice";
                    const bool meets = !IsFinite(spans[i]) || Meet(spans[i], query);
                    if (meets) {
                        ASSERT_EQ(times[i], 1) << "entry " << i << " meets the query but was left out";
                    }
                    handedOut += std::size_t(times[i]);
                    meeting += std::size_t(meets);
                }
            }
        }
        // Runs are whole leaves, so they hold more than meets the query, but a tree that
        // handed out most of its entries would be no index at all.
        const std::size_t tested = size * 120;
        if (size >= 300) {
            EXPECT_LT(handedOut, tested / 3) << meeting << " meeting";
        }
        if (size >= 2000) {
            EXPECT_LT(handedOut, tested / 10) << meeting << " meeting";
        }
    }
}
