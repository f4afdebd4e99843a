#include "platform/core/ComponentType.h"

#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"

namespace spool {

int ComponentType::Of(const Component& component) {
    if (component.typeId_ >= 0) return component.typeId_;
    // A component is looked up only once it is fully made, so typeid sees its final type.
    static std::unordered_map<std::type_index, int> ids;
    const auto [it, added] = ids.try_emplace(std::type_index(typeid(component)), static_cast<int>(ids.size()));
    component.typeId_ = it->second;
    return it->second;
}

}  // namespace spool
