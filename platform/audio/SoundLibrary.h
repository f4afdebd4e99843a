#pragma once
// Start-up loading of the game's sounds: every recipe of a folder rendered into a clip.
#include <filesystem>
#include <string>
#include <vector>

namespace spool {

/// Renders the sound recipes of a folder into clips in the asset library.
class SoundLibrary {
public:
    /// What a load did: the clip names added, and one text per file that could not be used.
    struct Result {
        std::vector<std::string> loaded;
        std::vector<std::string> errors;
    };

    /// Renders every *.json recipe in `folder` (in name order) and adds the clips to
    /// AssetLibrary::Global(). Bad files are skipped with an error line naming file and field.
    static Result LoadFolder(const std::filesystem::path& folder);
};

}  // namespace spool
