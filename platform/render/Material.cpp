/*
 * Resolves a material's queue and float lookups, and makes renamed copies.
 */
#include "platform/render/Material.h"

namespace spool {

int Material::effectiveRenderQueue() const {
    if (renderQueue >= 0) return renderQueue;
    return color.a < 1.0f ? int(RenderQueue::Transparent) : int(RenderQueue::Geometry);
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

std::shared_ptr<Material> Material::CloneInstance() const {
    // The float table is copied, but both materials still point to the same main texture.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

}  // namespace spool
