// The worker pool runs every job of a round exactly once, round after round.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "mesh-deformation/DeformWorkers.h"

namespace spool {
namespace {

TEST(DeformWorkers, EveryJobRunsExactlyOnceInEveryRound) {
    DeformWorkers workers(3);
    for (int count : {0, 1, 2, 7, 100, 1000}) {
        std::vector<std::atomic<int>> runs(count);
        for (int round = 0; round < 20; ++round) workers.ParallelFor(count, [&](int i) { runs[i]++; });
        for (int i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 20) << "count " << count << " job " << i;
    }
}

// The deformation's hand-off: jobs read what the caller prepared before the call and write
// plain (not atomic) memory of their own, which the caller reads once the call returns. Under
// the thread sanitizer this fails if a round does not order those accesses.
TEST(DeformWorkers, JobsSeeTheCallersDataAndTheCallerSeesTheJobsResults) {
    DeformWorkers workers(3);
    std::vector<int> input(64), output(64);
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 64; ++i) input[i] = round * 1000 + i;
        workers.ParallelFor(64, [&](int i) { output[i] = input[i] * 2; });
        for (int i = 0; i < 64; ++i) ASSERT_EQ(output[i], 2 * (round * 1000 + i)) << "round " << round << " job " << i;
    }
}

TEST(DeformWorkers, APoolWithoutWorkersRunsJobsOnTheCaller) {
    DeformWorkers none(0);
    int sum = 0;
    none.ParallelFor(10, [&](int i) { sum += i; });
    EXPECT_EQ(sum, 45);
}

}  // namespace
}  // namespace spool
