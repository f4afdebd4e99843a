#include "platform/serialize/Prefab.h"

namespace spool {

Prefab::Prefab(std::string assetName, std::unique_ptr<GameObject> root) : root_(std::move(root)) {
    name = std::move(assetName);
}

}  // namespace spool
