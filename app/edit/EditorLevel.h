#pragma once
// The level source that the strips of the construction scene describe.
#include <string>

#include "app/content/LevelSource.h"

namespace spool {

class LevelCreator;
class Line;

/// Reads the strips a LevelCreator has made back into a level source with one inner level:
/// colour, centre length, folds per side (length and crease turn), position and turn, whether
/// the strip is still being edited or already completed.
class EditorLevel {
public:
    static StripSpec StripOf(const Line& line);
    /// The creator's live strips as inner level 0 with `moves` moves.
    static LevelSource Read(const LevelCreator& creator, const std::string& name, int moves);
    /// The names of the creator's strips that still carry their editing handles, comma-separated.
    static std::string Uncompleted(const LevelCreator& creator);
};

}  // namespace spool
