#include "platform/services/RandomRange.h"

#include <random>

namespace spool {
namespace {

// The generator is fully specified by the standard; the mapping to a range below is our own,
// so a seed gives the same numbers whichever standard library builds the program.
std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

}  // namespace

int RandomRange::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws from the largest multiple of span below 2^64 are uniform modulo span.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do draw = Generator()();
    while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

void RandomRange::Seed(std::uint64_t seed) {
    Generator().seed(seed);
}

}  // namespace spool
