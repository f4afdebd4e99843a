#pragma once
// The shipped level templates: their strips, inner levels and moves, built into object trees
// and written as prefab files.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/content/StripBuilder.h"
#include "app/content/TowerBuilder.h"
#include "platform/core/GameObject.h"

namespace spool {

/// One inner level: its strips (in the inner level's space), the moves it allows and the
/// curve towers standing over crossings of its strips.
struct InnerLevelSpec {
    InnerLevelSpec(std::vector<StripSpec> s = {}, int m = 10, std::vector<TowerSpec> t = {})
        : strips(std::move(s)), moves(m), towers(std::move(t)) {}
    std::vector<StripSpec> strips;
    int moves = 10;
    std::vector<TowerSpec> towers;
    /// The hinges a scripted tutorial asks for, one per stage, in order; none for no tutorial.
    std::vector<std::string> tutorialHinges;
};

/// One level template: its prefab name, whether it is a challenge and its inner levels.
struct LevelTemplateSpec {
    std::string name;
    bool challenge = false;
    std::vector<InnerLevelSpec> innerLevels;
};

/// The level templates the game ships and how they become prefab files. Strips of a template
/// lie inside a 12 × 20 board centred on the template's root.
class LevelTemplates {
public:
    /// Half extents of the board the strips lie on, world units.
    static constexpr float kBoardHalfWidth = 6;
    static constexpr float kBoardHalfHeight = 10;

    /// Every shipped template: regular levels first, then challenges.
    static std::vector<LevelTemplateSpec> Catalogue();
    /// The detached template tree (root with MainLevel, inner levels, strips, towers), or
    /// nullptr with `error` naming the template and the strip or tower.
    static std::unique_ptr<GameObject> Build(const LevelTemplateSpec& spec, std::string& error);
    /// Writes `<name>.prefab.json` of every template into `folder`; returns the first error.
    static std::string WriteAll(const std::filesystem::path& folder);
    /// Registers the assets the templates name (part meshes, fold mark, tower body, palette
    /// and tower materials, picture and tutorial art),
    /// from the palette file below `contentDir`; returns an error naming the file.
    static std::string RegisterAssets(const std::filesystem::path& contentDir);
};

/// `spool build-levels [--content DIR]`: regenerates the level templates into DIR/levels. Takes
/// the command's arguments with its name first (argv[0]); returns 0, 1 on an error, 2 on misuse.
int BuildLevelsCommand(int argc, char** argv);

}  // namespace spool
