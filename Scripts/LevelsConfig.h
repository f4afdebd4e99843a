#pragma once
// A data asset listing the level templates.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace spool {

class Prefab;

/// The level templates, in play order. Named after its file ("LevelsConfig", "ChallengesConfig").
class LevelsConfig : public Asset {
public:
    std::vector<std::shared_ptr<Prefab>> Levels;  ///< the templates

    /// Reads `{"Levels": ["PrefabName", ...]}` from `file` into an asset named after the file's stem
    /// and adds it to `library`; the prefabs must be loaded first. Returns an error naming the
    /// file and the field, or empty.
    static std::string Load(const std::filesystem::path& file,
                            AssetLibrary& library = AssetLibrary::Global());
};

}  // namespace spool
