#pragma once
// Loads scene and prefab files into detached objects.
//
// File format (JSON):
//   scene file   {"objects": [object, ...]}
//   prefab file  object                        (exactly one root)
//   object       {"name": "Level", "tag": "Untagged", "active": true, "layer": 0,
//                 "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z],
//                 "id": 7, "components": [component, ...], "children": [object, ...]}
//                every key may be left out (defaults: "GameObject", "Untagged", true, 0, the
//                origin, no turn, scale 1, no id, none, none); the pose is local to the parent,
//                the Euler angles are in degrees (z, then x, then y).
//   component    {"type": "Line", "id": 8, "enabled": true, <described field>: value, ...}
//                "type" is a name given to ComponentTypes::Register; fields left out keep the
//                value the component is made with; a key that names no field is an error.
//   reference    {"ref": 7} to the object or component with that "id" anywhere in the same
//                file, or null. Ids are file-local integers and must be unique in the file.
//   asset        its name as a string ("FoldSound"), or null.
// See platform/serialize/README.md for every field kind.
#include <filesystem>
#include <string_view>

#include "platform/serialize/Json.h"
#include "platform/serialize/LoadOptions.h"
#include "platform/serialize/LoadResult.h"

namespace spool {

/// Builds objects from scene and prefab files. A file with any fault builds nothing: the result
/// holds one error naming the file, the object path and the field, and no objects.
class SceneReader {
public:
    /// Objects of a parsed scene file; `fileLabel` names the file in errors.
    static LoadResult ReadScene(const Json& json, std::string_view fileLabel,
                                const LoadOptions& options = {});
    /// Objects of a scene file's text (malformed or truncated JSON is an error too).
    static LoadResult ReadSceneText(std::string_view text, std::string_view fileLabel,
                                    const LoadOptions& options = {});
    /// Objects of a scene file; errors name it `label`, or its path when no label is given.
    static LoadResult ReadSceneFile(const std::filesystem::path& file, std::string_view label = {},
                                    const LoadOptions& options = {});

    /// The single root of a parsed prefab file.
    static LoadResult ReadPrefab(const Json& json, std::string_view fileLabel,
                                 const LoadOptions& options = {});
    static LoadResult ReadPrefabText(std::string_view text, std::string_view fileLabel,
                                     const LoadOptions& options = {});
    static LoadResult ReadPrefabFile(const std::filesystem::path& file, std::string_view label = {},
                                     const LoadOptions& options = {});

    /// Parses JSON text; on failure returns false with `error` naming the file and the position.
    static bool Parse(std::string_view text, std::string_view fileLabel, Json& out, std::string& error);
    /// Reads a whole file; on failure returns false with `error` naming the file.
    static bool ReadText(const std::filesystem::path& file, std::string_view label, std::string& out,
                         std::string& error);
};

}  // namespace spool
