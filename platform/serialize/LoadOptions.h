#pragma once
// Where a load finds the assets that files name.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/Asset.h"

namespace spool {

/// Settings of one load.
struct LoadOptions {
    /// Assets named in the file are looked up here (not owned).
    const AssetLibrary* library = &AssetLibrary::Global();
    /// Asked for an asset the library lacks before that is reported as an error; may be empty.
    std::function<std::shared_ptr<Asset>(std::type_index type, const std::string& name)> findMissingAsset;
};

}  // namespace spool
