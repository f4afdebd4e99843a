/*
 * Reads a list of picture templates and adds it to the asset library only if it loaded without
 * error and is not empty.
 */
#include "Scripts/PicturesConfig.h"

#include "Scripts/TemplateList.h"
#include "platform/serialize/Prefab.h"

namespace spool {

std::string PicturesConfig::Load(const std::filesystem::path& file, AssetLibrary& library) {
    auto config = std::make_shared<PicturesConfig>();
    std::string error = ReadTemplateList(file, "Pictures", library, config->Pictures);
    if (!error.empty()) return error;
    if (config->Pictures.empty()) return file.string() + ": Pictures: must list at least one template";
    // Taking the stem twice drops two extensions: "a.b.c" becomes "a".
    config->name = file.stem().stem().string();
    library.Add(config);
    return {};
}

}  // namespace spool
