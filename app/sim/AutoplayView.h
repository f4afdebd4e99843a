#pragma once
// What `autoplay` reads of the game: the state dump seen as a player would see the board.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace spool::sim {

/// One frame's dump, read for autoplay: whether the game is idle and playable, which hinge the
/// fold hint would offer, and how far the level is.
class AutoplayView {
public:
    explicit AutoplayView(nlohmann::json dump) : dump_(std::move(dump)) {}

    /// A level is being played (built, with inner levels).
    bool HasLevel() const;
    /// Every inner level of the level is completed.
    bool LevelComplete() const;
    /// The inner level being played.
    int InnerLevel() const;
    /// No fold, completion or slide-in runs and the level may be played.
    bool Idle() const;
    /// The lowest index of a hinge the fold hint would offer, or none.
    std::optional<int> OfferedMove() const;
    /// What keeps the game from being idle, for messages ("isFolding, isCompleting").
    std::string Busy() const;
    /// "level Level02 inner level 1", for messages.
    std::string Where() const;

private:
    bool Flag(const char* section, const char* name) const;
    nlohmann::json dump_;
};

}  // namespace spool::sim
