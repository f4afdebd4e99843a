/*
 * Turns level source files into prefab JSON and runs the console command that rebuilds them all.
 * Sources are read into memory, each is assembled into a detached object tree, the tree is
 * serialised, and the results reach disk only once the whole set has been built. Errors travel as
 * text through an `error` string, where empty means success. The command registers the assets
 * before it builds any level, and writes the editor scene last.
 */
#include "app/content/LevelTemplates.h"
#include "app/content/TutorialBuilder.h"
#include "Scripts/GameContent.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "Scripts/GameRegistry.h"
#include "app/content/ConstructionKit.h"
#include "app/content/LevelAssembler.h"
#include "app/content/Palette.h"
#include "app/content/PartMeshes.h"
#include "app/content/TowerBuilder.h"
#include "app/edit/EditorScene.h"
#include "app/host/PlatformComponents.h"
#include "platform/serialize/SceneWriter.h"

namespace spool {

namespace {

// A directory compiled in by the build wins; otherwise the folder is relative to the working
// directory.
std::filesystem::path DefaultContentDir() {
#ifdef SPOOL_SOURCE_CONTENT_DIR
    return SPOOL_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

/// The prefab of a source's template, or nothing with `error` naming the source.
std::optional<SaveResult> BuildPrefab(const LevelSource& source, std::string& error) {
    std::unique_ptr<GameObject> root = LevelTemplates::Build(source, error);
    if (!root) return std::nullopt;
    SaveResult saved = SceneWriter::WritePrefab(*root);
    // Build has already filled `error` when it fails; a serialising failure gets the level's name
    // put in front here. The object tree is freed on return, and only the saved result lives on.
    if (!saved.ok()) {
        error = source.name + ": " + saved.error;
        return std::nullopt;
    }
    return saved;
}

}  // namespace

std::vector<LevelSource> LevelTemplates::ReadSources(const std::filesystem::path& levelsDir,
                                                     std::string& error) {
    std::vector<LevelSource> sources;
    for (const auto& file : LevelSources::List(levelsDir)) {
        auto source = LevelSources::Read(file, error);
        // One faulty source discards those already read, so callers never see a partial list.
        if (!source) return {};
        sources.push_back(std::move(*source));
    }
    // A folder without sources counts as an error too, which lets WriteAll treat an empty list as
    // failure without a second test.
    if (sources.empty()) error = levelsDir.string() + ": no level sources (Level01.json, ...)";
    return sources;
}

std::unique_ptr<GameObject> LevelTemplates::Build(const LevelSource& source, std::string& error) {
    // Component types are registered on every call, so a caller may use Build without doing that
    // first.
    RegisterPlatformComponents();
    RegisterGameComponents();
    return LevelAssembler::Build(source, error);
}

std::string LevelTemplates::BuildPrefabText(const LevelSource& source, std::string& error) {
    std::optional<SaveResult> saved = BuildPrefab(source, error);
    // Successful text ends in a newline and so is never empty, which keeps it distinct from the
    // empty string returned on failure.
    return saved ? saved->json.dump(2) + "\n" : std::string();
}

std::vector<std::filesystem::path> LevelTemplates::WriteAll(const std::filesystem::path& levelsDir,
                                                            const std::filesystem::path& outDir,
                                                            std::string& error) {
    const std::vector<LevelSource> sources = ReadSources(levelsDir, error);
    if (sources.empty()) return {};
    std::vector<std::pair<std::filesystem::path, SaveResult>> built;
    for (const LevelSource& source : sources) {
        std::optional<SaveResult> saved = BuildPrefab(source, error);
        if (!saved) return {};
        built.emplace_back(outDir / (source.name + ".prefab.json"), std::move(*saved));
    }
    std::vector<std::filesystem::path> written;
    // A failure here can leave the folder partly updated: if the third of five files fails, the
    // first two are already replaced and are returned with `error` set. Callers must therefore
    // test `error`, not whether the list is empty.
    for (const auto& [file, saved] : built) {
        // Each file is written whole beside the old one and then replaces it.
        if (std::string e = SceneWriter::WriteFile(saved.json, file); !e.empty()) {
            error = e;
            return written;
        }
        written.push_back(file);
    }
    return written;
}

// Stops at the first failure, but whatever was registered before it stays in the global library.
std::string LevelTemplates::RegisterAssets(const std::filesystem::path& contentDir) {
    RegisterPartMeshes();
    TowerBuilder::RegisterMaterial();
    // The tutorial's highlight ring is named by the templates with a tutorial.
    if (std::string e = GameContent::LoadPictureAssets(contentDir); !e.empty()) return e;
    ConstructionKit::RegisterAssets();
    return Palette::Load(contentDir / "palette" / "palette.json");
}

int BuildLevelsCommand(int argc, char** argv) {
    std::filesystem::path contentDir = DefaultContentDir();
    // Called with the command's own arguments, its name first; a full command line works too.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "build-levels") == 0) continue;
        // The increment consumes the folder, so a folder called "build-levels" is not skipped as
        // the command's name. A trailing "--content" fails the range test and falls through to the
        // usage message. If the option is repeated, the last folder wins.
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            contentDir = argv[++i];
        } else {
            std::fprintf(stderr, "spool build-levels: %s '%s'\nusage: spool build-levels [--content DIR]\n",
                         std::strcmp(argv[i], "--content") == 0 ? "a folder must follow" : "unknown argument",
                         argv[i]);
            return 2;
        }
    }
    std::string error = LevelTemplates::RegisterAssets(contentDir);
    std::vector<std::filesystem::path> written;
    // Both steps report through the same `error`, so the single check below covers them.
    if (error.empty())
        written = LevelTemplates::WriteAll(contentDir / "levels", contentDir / "levels", error);
    if (!error.empty()) {
        std::fprintf(stderr, "spool build-levels: %s\n", error.c_str());
        return 1;
    }
    // The construction scene is built from the same templates the levels were built with.
    const std::filesystem::path editor = contentDir / "scenes" / "Editor.scene.json";
    // By now the level prefabs are on disk, and a failure here does not undo them. Their paths are
    // printed only when this step succeeds as well.
    if (std::string e = EditorScene::Write(editor); !e.empty()) {
        std::fprintf(stderr, "spool build-levels: %s\n", e.c_str());
        return 1;
    }
    written.push_back(editor);
    for (const auto& file : written) std::printf("%s\n", file.string().c_str());
    return 0;
}

}  // namespace spool
