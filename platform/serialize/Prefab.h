#pragma once
// A template object tree loaded from a prefab file, shared as an asset.
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace spool {

/// Owns a detached root (in no scene: no lifecycle, found by no search). Scene fields name it
/// like any asset; `Instantiate(prefab->root(), position, rotation)` makes live copies.
class Prefab final : public Asset {
public:
    Prefab(std::string assetName, std::unique_ptr<GameObject> root);
    /// The template's root; do not move it into a scene.
    GameObject& root() const { return *root_; }

private:
    std::unique_ptr<GameObject> root_;
};

}  // namespace spool
