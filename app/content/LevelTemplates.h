#pragma once
// The shipped level templates: built from the level sources in content/levels by the
// construction tools and written as prefab files beside them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/content/LevelSource.h"
#include "platform/core/GameObject.h"

namespace spool {

/// Level sources and the prefab files built from them. Strips of a template lie inside a
/// 12 × 20 board centred on the template's root.
class LevelTemplates {
public:
    /// Half extents of the board the strips lie on, world units.
    static constexpr float kBoardHalfWidth = 6;
    static constexpr float kBoardHalfHeight = 10;

    /// Every level source in `levelsDir`, read and checked; stops at the first fault, naming
    /// the file and the field in `error`.
    static std::vector<LevelSource> ReadSources(const std::filesystem::path& levelsDir, std::string& error);
    /// The detached template tree built by the construction tools, or nullptr with `error`.
    static std::unique_ptr<GameObject> Build(const LevelSource& source, std::string& error);
    /// The prefab text of a source's template, or empty with `error`.
    static std::string BuildPrefabText(const LevelSource& source, std::string& error);
    /// Builds every source of `levelsDir` into `<name>.prefab.json` in `outDir`. Every template
    /// is built before any file is written, so a faulty source leaves every file as it was.
    /// Returns the written files, or an error.
    static std::vector<std::filesystem::path> WriteAll(const std::filesystem::path& levelsDir,
                                                       const std::filesystem::path& outDir,
                                                       std::string& error);
    /// Registers the assets the templates name (part meshes, fold mark, tower body, palette,
    /// handle looks), from the palette file below `contentDir`; returns an error naming the file.
    static std::string RegisterAssets(const std::filesystem::path& contentDir);
};

/// `spool build-levels [--content DIR]`: rebuilds the level templates of DIR/levels from their
/// sources. Takes the command's arguments with its name first (argv[0]); returns 0, 1 on an
/// error, 2 on misuse.
int BuildLevelsCommand(int argc, char** argv);

}  // namespace spool
