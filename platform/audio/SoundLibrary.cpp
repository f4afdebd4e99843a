/*
 * Turns a folder of recipe files into clips in the global asset library. Each file is loaded and
 * rendered on its own, so a recipe error costs only that file's clip and is both logged and
 * returned to the caller.
 */
#include "platform/audio/SoundLibrary.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/core/Asset.h"
#include "platform/log/Log.h"

namespace spool {
namespace {

std::vector<std::filesystem::path> RecipeFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // The directory iterator gives no fixed order; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

SoundLibrary::Result SoundLibrary::LoadFolder(const std::filesystem::path& folder) {
    Result result;
    std::error_code error;
    // With the error code argument a missing folder gives false instead of an exception.
    if (!std::filesystem::is_directory(folder, error)) {
        result.errors.push_back(folder.string() + ": no such sound folder");
        Log::Error(result.errors.back());
        return result;
    }
    for (const std::filesystem::path& file : RecipeFiles(folder)) {
        try {
            std::shared_ptr<AudioClip> clip = SoundRecipe::Load(file).Render();
            // The name is taken before the move below empties the pointer.
            result.loaded.push_back(clip->name);
            AssetLibrary::Global().Add<AudioClip>(std::move(clip));
        } catch (const SoundRecipeError& e) {
            result.errors.push_back(e.what());
            Log::Error(e.what());
        }
    }
    return result;
}

}  // namespace spool
