/*
 * Reads a template list from disk and publishes it as a named asset, adding nothing to the library
 * on an error.
 */
#include "Scripts/LevelsConfig.h"

#include "Scripts/TemplateList.h"
#include "platform/serialize/Prefab.h"

namespace spool {

std::string LevelsConfig::Load(const std::filesystem::path& file, AssetLibrary& library) {
    auto config = std::make_shared<LevelsConfig>();
    std::string error = ReadTemplateList(file, "Levels", library, config->Levels);
    if (!error.empty()) return error;
    if (config->Levels.empty()) return file.string() + ": Levels: must list at least one template";
    // Two extensions are stripped: "LevelsConfig.asset.json" becomes "LevelsConfig".
    config->name = file.stem().stem().string();
    library.Add(config);
    return {};
}

}  // namespace spool
