#pragma once
// Saves object trees as scene and prefab files that SceneReader loads back unchanged.
#include <filesystem>
#include <span>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/serialize/Json.h"

namespace spool {

/// A written file, or an error (a reference out of the saved objects, an unregistered type).
struct SaveResult {
    Json json;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Writes the saving form: every described field that differs from a new component's,
/// references as {"ref": id} with ids given in tree order to referenced objects only.
class SceneWriter {
public:
    /// {"objects": [...]} of the roots and their subtrees.
    static SaveResult WriteScene(std::span<const GameObject* const> roots);
    /// The one root object of a prefab file.
    static SaveResult WritePrefab(const GameObject& root);
    /// Writes JSON text (two-space indent) to `file` through a temporary file, so an existing
    /// file is never left half-written; returns an error text, empty when written.
    static std::string WriteFile(const Json& json, const std::filesystem::path& file);
    /// Writes `text` whole beside `file` and then puts it in `file`'s place, so a failed write
    /// leaves the old file as it was; returns an error naming the file, or "".
    static std::string WriteTextFile(const std::string& text, const std::filesystem::path& file);
};

}  // namespace spool
