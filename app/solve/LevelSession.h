#pragma once
// One headless run of the game that plays a single level template, move by move, through the
// same host, components and touch path as `spool sim`.
#include <memory>
#include <string>
#include <vector>

#include "app/host/HostOptions.h"
#include "app/solve/PlayedLevel.h"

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

/// A fresh game on an in-memory store whose counters choose the level; played by tapping
/// hinges and waiting until the game is idle again. The moves limit is lifted once the level
/// is built, so a search can find the fewest moves even where the limit is lower.
class LevelSession final : public PlayedLevel {
public:
    LevelSession(HostOptions options, LevelPick pick);
    ~LevelSession() override;
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    // The moves: real taps through the touch path, each followed by frames until the game
    // is idle (no fold, completion or slide-in runs) or the level is won.
    std::string Start() override;
    std::string Tap(int index) override;
    /// The hinges whose own touch test (moves left, tutorial, tower stack, fold children) passes.
    std::vector<int> MovableHinges() const override;
    std::string StateKey() const override;
    int FoldedHinges() const override;
    int WoundStrips() const override;
    int InnerLevel() const override;
    bool Won() const;
    LevelFacts Facts() const override;
    long long frames() const override { return frames_; }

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
