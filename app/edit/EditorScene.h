#pragma once
// The construction scene: the tools' templates and creators, a camera looking straight down at
// the board, the touch controller and the editing panel.
#include <filesystem>
#include <string>

namespace spool {

class EditorScene {
public:
    /// Strip colours offered by the panel's new-strip buttons.
    static constexpr int kPanelColours = 6;

    /// Builds the scene's objects into the active scene. Needs the level assets registered.
    static void Build();
    /// Builds the scene in a runtime of its own and writes it to `file` (written whole, then
    /// put in place); returns an error naming the file.
    static std::string Write(const std::filesystem::path& file);
};

}  // namespace spool
