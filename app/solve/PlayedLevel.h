#pragma once
// What the search for the fewest moves plays: one level, move by move.
#include <string>
#include <vector>

namespace spool {

/// What a level is made of, read from the live copy once it has been built.
struct LevelFacts {
    int innerLevels = 0;
    int strips = 0;
    int hinges = 0;  ///< hinges that can move (root hinges never do)
    int towers = 0;
    std::vector<int> moveLimits;  ///< moves allowed per inner level, as the template sets them
};

/// A level being played from its start. The game's own session plays it headless; tests play
/// small puzzles whose rules they know.
class PlayedLevel {
public:
    virtual ~PlayedLevel() = default;
    /// Builds the level and waits until it may be played; returns an error text or "".
    virtual std::string Start() = 0;
    /// Taps hinge `index` of the inner level being played and waits until the level is idle
    /// again (or won); returns an error text or "".
    virtual std::string Tap(int index) = 0;
    /// Hinges of the inner level being played that would take a touch now.
    virtual std::vector<int> MovableHinges() const = 0;
    /// The state of the inner level being played: its index, the fold flag of every hinge and
    /// the wound flag of every strip; "won" once the level is won.
    virtual std::string StateKey() const = 0;
    /// Hinges of the inner level being played that are still folded.
    virtual int FoldedHinges() const = 0;
    /// Strips of the inner level being played that have left the board.
    virtual int WoundStrips() const = 0;
    /// The index of the inner level being played; the inner level count once the level is won.
    virtual int InnerLevel() const = 0;
    virtual LevelFacts Facts() const = 0;
    /// Frames stepped so far (0 where there are none).
    virtual long long frames() const = 0;
};

}  // namespace spool
