#pragma once
// What a run of the game is started with (the command line of play and sim).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace spool {

struct HostOptions {
    /// The content folder (scenes, templates, sounds, fonts).
    std::filesystem::path contentDir;
    /// A scene name (content/scenes/<name>.scene.json) or a path to a scene file.
    std::string scene = "Game";
    /// The save file; none means an in-memory store (nothing is kept after the run).
    std::optional<std::filesystem::path> storePath;
    /// Folder for the device identifier and the analytics event log; none keeps them in memory
    /// (a temporary folder).
    std::optional<std::filesystem::path> dataDir;
    float frameTime = 1.0f / 60.0f;
    int width = 1080;
    int height = 1920;
    std::uint64_t seed = 1;
    /// Draw frames on the GPU (software rasteriser where there is none); otherwise the null
    /// renderer collects draw lists only.
    bool gpu = false;
    /// Developer mode: the debug controls (objects tagged "DebugControl") stay on screen;
    /// otherwise every scene start hides them, as a player's game does (the default; `spool
    /// sim` turns it on unless given --player, `spool play` only with --dev).
    bool developer = false;
};

/// The content folder: $SPOOL_CONTENT_DIR, else the content/ folder of the source tree the
/// program was built from, else ./content.
std::filesystem::path DefaultContentDir();

}  // namespace spool
