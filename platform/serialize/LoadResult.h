#pragma once
// What a load of a scene or prefab file gives back.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace spool {

/// The detached root objects a file describes, or one error text and no objects at all. The
/// roots belong to no scene yet: hand them to Scene::AddRoots (or keep them as templates).
struct LoadResult {
    std::vector<std::unique_ptr<GameObject>> roots;
    /// `file: objects[3] ("Red/Root").components[1].length: expected an integer, got "3"`; empty on success.
    std::string error;

    bool ok() const { return error.empty(); }
};

}  // namespace spool
