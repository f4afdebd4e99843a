#pragma once
// Loads every prefab file of a content folder into the asset library.
#include <filesystem>
#include <string>

#include "platform/core/Asset.h"

namespace spool {

/// Prefab files are `<name>.prefab.json` anywhere below the content folder; the asset is named
/// `<name>`. Prefabs may name other prefabs (they load on demand; a cycle is an error).
class PrefabLibrary {
public:
    /// Loads them all into `library`; returns the first error (naming the file), empty when all
    /// loaded. On an error the library receives none of them.
    static std::string LoadAll(const std::filesystem::path& contentFolder,
                               AssetLibrary& library = AssetLibrary::Global());
    /// Adds them all to `library` unread: each file is read when its root is first needed,
    /// and a fault in it is reported then (ContentFaults), naming the file and the field.
    /// Returns a fault of the folder itself (missing, unlistable, two files of one name).
    static std::string RegisterAll(const std::filesystem::path& contentFolder,
                                   AssetLibrary& library = AssetLibrary::Global());
};

}  // namespace spool
