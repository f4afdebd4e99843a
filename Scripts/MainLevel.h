#pragma once
// The root component of a level template: its inner levels, shown and slid in one at a time,
// the count of wound strips per inner level and, in a challenge, the moves left.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"
#include "platform/serialize/IValidated.h"

namespace spool {

class Fields;
class Line;
class Reel;

/// One inner level as a template lists it: the root of its sub-tree and the moves it allows.
struct LevelConfig {
    Ref<GameObject> level;  ///< root of the inner level's sub-tree
    int moves = 0;          ///< moves allowed; the hinges refuse every move while this is not positive

    void describe(Fields& f);
};

/// Run-time state of one inner level.
struct InnerLevel {
    std::vector<Ref<Line>> Lines;  ///< the strips of the inner level
    int moves = 0;                 ///< copied from its LevelConfig
    int DestroyedLines = 0;        ///< strips of this inner level already wound onto the reel

    /// Shows or hides the object of every strip.
    void ActivateLines(bool enable);
};

/// The level being played: inner levels in play order, moves and wound-strip counts.
class MainLevel : public Component, public IValidated {
public:
    bool challenge = false;  ///< the level is a challenge; only then are moves counted
    std::vector<LevelConfig> Levels{LevelConfig{}};  ///< the inner levels in play order
    std::vector<Ref<GameObject>> InnerLevelObjects{Ref<GameObject>{},
                                                   Ref<GameObject>{}};  ///< input of SetLevelsFromArray
    Ref<GameObject> picture;              ///< the scene object tagged "Picture", found at Initialize
    std::vector<Ref<Line>> AllLines;      ///< strips of all inner levels, inner level by inner level
    std::vector<InnerLevel> InnerLevels;  ///< run-time state per inner level
    Ref<Reel> reel;                       ///< the scene's reel
    int LevelsID = 0;                     ///< index of the inner level being played
    int currentMoves = 0;                 ///< moves left in the inner level being played
    bool WinLevel = false;                ///< an inner level was completed since the last moves check

    static Ref<MainLevel> Current;  ///< the level being played (empty after a scene reload)
    static bool IsGroupCompleted;   ///< every inner level of Current is completed

    void describe(Fields& f) override;
    std::string Validate() const override;

    /// Sets up run-time state for play and hides every inner level.
    void Initialize(Reel* reel);
    /// Starts ActivateLevelRoutine for inner level LevelsID.
    void ActivateLevel();
    /// Shows inner level LevelsID 20 units to the left and slides it in from the next frame.
    Routine ActivateLevelRoutine();
    /// Counts one wound strip; completes the inner level when all of its strips are wound.
    void IncreaseDestroyed();
    /// Counts a wound strip in an inner level passed before all its strips were counted (one
    /// skipped while a strip of it was still on its way); false when there is none.
    bool CreditSkippedInnerLevel();
    /// Finishes the current inner level and goes on to the next, or to the picture.
    void NextLevel();
    /// Skips the current inner level (no step event).
    void DebugNextLevel();
    /// Counts one move in a challenge; starts the fail check when none are left.
    void DecreaseMoves();
    /// Waits until no animation or completion runs, then judges whether the challenge is lost.
    Routine WaitForFail();
    /// Moves left in the current level (reads Current, whatever instance it is called on); 0 without one.
    int GetMoves() const;
    /// GetMoves() <= 0.
    bool IsFailed() const;
    /// Moves of inner level LevelsID; -1 when there is no such entry.
    int GetStartMoves() const;
    /// Strips of inner level (LevelsID - decrease) of Current not yet wound; 0 past the last one.
    static int GetLinesAmount(int decrease);
    /// Shows or hides the object of every inner level.
    void ActivateLevels(bool enable);
    /// Shows or hides every strip of every inner level.
    void ActivateLines(bool enable);
    /// Builds InnerLevels and AllLines from Levels.
    void SetLines();
    /// Remembers the reel, empties it and sets its per-strip increment.
    void SetReels(Reel* reel);
    /// Finds the scene object tagged "Picture".
    void SetPicture();

    // Editing aids, not used during play.
    /// Levels = one entry per direct child, 10 moves each.
    void AssignLevels();
    /// Levels = one entry per InnerLevelObjects entry, 20 moves each.
    void SetLevelsFromArray();
    /// The distinct parents of all strips under the root, in the order first met.
    std::vector<Transform*> GetLevels() const;
    /// Starts NormalizeRoutine.
    void NormalizeLevels();
    /// Normalises each container of GetLevels, one after the other.
    Routine NormalizeRoutine();
    /// Gives a strip container unit scale and no rotation, keeping every world pose below it.
    Routine NormalizeLevel(Ref<Transform> t);
    /// Gives a strip unit scale, pushing scale down into its non-part children.
    Routine NormalizeLine(Ref<Transform> t);
    /// Pushes scale down to the leaves, which keep only their own x scale.
    static void ReScale(Transform* t);
};

}  // namespace spool
