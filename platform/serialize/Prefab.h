#pragma once
// A template object tree loaded from a prefab file, shared as an asset.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/serialize/LoadResult.h"

namespace spool {

/// Owns a detached root (in no scene: no lifecycle, found by no search). Scene fields name it
/// like any asset; `Instantiate(prefab->root(), position, rotation)` makes live copies.
///
/// A prefab made with a loader reads its file only when its root is first needed, so a game
/// with many large templates boots without reading the ones it does not play.
class Prefab final : public Asset {
public:
    /// Reads the template's file: one root, or an error naming the file and the field.
    using Loader = std::function<LoadResult()>;

    Prefab(std::string assetName, std::unique_ptr<GameObject> root);
    Prefab(std::string assetName, Loader loader);

    /// The template's root; do not move it into a scene. A template whose file fails to load
    /// gives an empty root named after the asset (its fault goes to ContentFaults once).
    GameObject& root() const;
    /// Reads the file now if it is still unread; the load fault, or empty.
    const std::string& Load() const;
    /// Whether the file has been read, well or not (or the root was given).
    bool loaded() const { return root_ != nullptr; }

private:
    mutable std::unique_ptr<GameObject> root_;
    mutable Loader loader_;
    mutable std::string error_;
    mutable bool loading_ = false;
};

}  // namespace spool
