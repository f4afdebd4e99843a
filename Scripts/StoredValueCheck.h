#pragma once
// Checks the progress read back from the store before the game uses it.
#include <string>

namespace spool {

class KeyValueStore;

/// The range of every value the game keeps. A save edited by hand, written by a faulty build
/// or damaged in part may hold a level counter of -5, an attempt count of 2147483647 (the next
/// increment overflows) or lack one key of the progression the first launch writes together.
/// Each such key alone is clamped into its range, or given its first-launch value when it is
/// missing, with a warning; the save as it was is kept aside first.
class StoredValueCheck {
public:
    /// The highest level, challenge or attempt count kept: far beyond any real play, far below
    /// where adding one overflows.
    static constexpr int kMostCount = 1000000;

    /// Repairs `store` in place; returns a short line for the player, or "" when all was sound.
    static std::string Run(KeyValueStore& store);
};

}  // namespace spool
