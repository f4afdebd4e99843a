#pragma once
// Random integers for the game (the idle hint picks a hinge at random); seedable so that
// headless runs repeat exactly.
#include <cstdint>

namespace spool {

/// The program's random integer source.
class RandomRange {
public:
    /// A random integer in [minInclusive, maxExclusive), each equally likely; minInclusive when
    /// the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Restarts the sequence from `seed`; the same seed gives the same numbers on every machine.
    static void Seed(std::uint64_t seed);
};

}  // namespace spool
