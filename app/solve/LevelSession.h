#pragma once
// One headless run of the game that plays a single level template, move by move, through the
// same host, components and touch path as `spool sim`.
#include <memory>
#include <string>
#include <vector>

#include "app/host/HostOptions.h"

namespace spool {

class GameHost;
class KeyValueStore;

/// Which template a session plays: the index into the regular or the challenge list.
struct LevelPick {
    std::string name;
    bool challenge = false;
    int index = 0;
    int challengeEveryN = 5;  ///< the period of challenge slots, to reach a challenge's counter
};

/// What a level is made of, read from the live copy once it has been built.
struct LevelFacts {
    int innerLevels = 0;
    int strips = 0;
    int hinges = 0;  ///< hinges that can move (root hinges never do)
    int towers = 0;
    std::vector<int> moveLimits;  ///< moves allowed per inner level, as the template sets them
};

/// A fresh game on an in-memory store whose counters choose the level; played by tapping
/// hinges and waiting until the game is idle again. The moves limit is lifted once the level
/// is built, so a search can find the fewest moves even where the limit is lower.
class LevelSession {
public:
    LevelSession(HostOptions options, LevelPick pick);
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    /// Boots the game and waits until the level may be played; returns an error text or "".
    std::string Start();
    /// Taps hinge `index` of the inner level being played and waits until the game is idle (or
    /// the level is won); returns an error text or "".
    std::string Tap(int index);
    /// Hinges of the inner level being played that would take a touch now.
    std::vector<int> MovableHinges() const;
    /// The fold flag of every hinge of the inner level being played and the wound flag of each
    /// of its strips, with the inner level's index in front.
    std::string StateKey() const;
    /// Hinges of the inner level being played that are still folded.
    int FoldedHinges() const;
    /// Strips of the inner level being played that have left the board.
    int WoundStrips() const;
    /// The index of the inner level being played; the inner level count once the level is won.
    int InnerLevel() const;
    bool Won() const;
    LevelFacts Facts() const;
    /// Game frames stepped so far by this session.
    long long frames() const { return frames_; }

    /// Writes the counters under which a fresh game builds `pick` into `store`.
    static void SeedStore(KeyValueStore& store, const LevelPick& pick);

private:
    std::string StepFrame();
    std::string Settle(const char* after);
    bool Idle() const;
    void LiftMoveLimits();

    HostOptions options_;
    LevelPick pick_;
    std::unique_ptr<GameHost> game_;
    LevelFacts facts_;
    long long frames_ = 0;
};

}  // namespace spool
