#pragma once
// The hand-written source of a level: its inner levels, their moves, strips and towers.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/LineColors.h"
#include "platform/math/Math.h"

namespace spool {

/// One fold of a strip side: the part beyond the crease and the turn of the crease.
struct FoldSpec {
    /// Length of the part beyond the crease, whole units from 1 to 8.
    int length = 2;
    /// Turn of the crease in the board plane, degrees, |turn| < 90; the folded flap turns by
    /// twice this (−45 on a right fold gives an L-turn whose flap runs up the board).
    float turn = 0;
};

/// A strip: the centre part and up to two folds on each side, listed from the centre outwards.
struct StripSpec {
    LineColor color = LineColor::Red;
    /// Length of the centre part, whole units from 1 to 8.
    int centre = 3;
    std::vector<FoldSpec> right;
    std::vector<FoldSpec> left;
    /// Position of the strip (the centre part's left end) on the board.
    Vector3 position{0};
    /// Turn of the strip about the board's normal, degrees.
    float angle = 0;
};

/// A strip passing through a tower: which strip, the hinge whose collider lies in the tower
/// and the parts that pass under it. Hinges and parts are named "centre", "right0", "right1",
/// "left0", "left1" (a fold's hinge is the crease before its part).
struct TowerStripSpec {
    int strip = 0;
    std::string hinge = "centre";
    std::vector<std::string> parts{"centre"};
};

/// A curve tower standing over the crossing of two strips, topmost strip first.
struct TowerSpec {
    Vector3 position{0};
    std::vector<TowerStripSpec> strips;
};

/// A hinge a scripted tutorial asks the player to move: which strip, and the hinge by its place.
struct TutorialStepSpec {
    int strip = 0;
    std::string hinge = "centre";
};

struct InnerLevelSpec {
    int moves = 10;
    std::vector<StripSpec> strips;
    std::vector<TowerSpec> towers;
    /// The hinges the scripted tutorial asks for, one per stage, in order; none for no tutorial.
    std::vector<TutorialStepSpec> tutorial;
};

/// A level source file: `content/levels/<name>.json`.
struct LevelSource {
    std::string name;
    bool challenge = false;
    std::vector<InnerLevelSpec> innerLevels;
};

/// Reading and writing level sources. Reading checks every field and names the file, the
/// inner level, the strip and the field of the first fault.
class LevelSources {
public:
    /// Longest part the construction catalogue holds.
    static constexpr int kMaxLength = 8;

    /// Parses `text` (the contents of `file`, which also gives the level's name).
    static std::optional<LevelSource> Parse(const std::string& text, const std::filesystem::path& file,
                                            std::string& error);
    static std::optional<LevelSource> Read(const std::filesystem::path& file, std::string& error);
    /// The source as hand-editable JSON: one strip per line, folds as bare lengths unless turned.
    static std::string Write(const LevelSource& level);
    /// Every `*.json` level source in `folder` named "Level" or "Challenge" and a number
    /// ("Level01.json"; not the built "Level01.prefab.json"): levels, then challenges, each in
    /// name order.
    static std::vector<std::filesystem::path> List(const std::filesystem::path& folder);
};

}  // namespace spool
