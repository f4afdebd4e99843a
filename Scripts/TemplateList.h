#pragma once
// Reading a data asset that lists template prefabs by name.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace spool {

class Prefab;

/// Reads `{"<field>": ["PrefabName", ...]}` from `file`, finding each prefab in `library`.
/// Returns an error naming the file and the field ("levels/LevelsConfig.json: Levels[2]: no
/// prefab named \"Level09\""), or empty with `out` filled.
std::string ReadTemplateList(const std::filesystem::path& file, const std::string& field,
                             const AssetLibrary& library, std::vector<std::shared_ptr<Prefab>>& out);

}  // namespace spool
