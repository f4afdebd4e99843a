/*
 * Manages a renderer's material slots and works out its world bounds. Reading material or
 * materials goes through MakeOwn, which swaps a shared material for a copy and remembers that copy
 * in own_; the setters only replace slots. Bounds come from the sibling MeshFilter's mesh and the
 * transform, and are cached until one of their inputs changes.
 */
#include "platform/render/MeshRenderer.h"

#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/serialize/Fields.h"

namespace spool {

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_[0] = std::move(material);
}

bool MeshRenderer::IsOwnInstance(const Material* material) const {
    // Needed before the loop: an expired entry locks to null and would otherwise match an empty
    // slot.
    if (!material) return false;
    for (const auto& instance : own_)
        if (auto live = instance.lock(); live.get() == material) return true;
    return false;
}

void MeshRenderer::MakeOwn(std::size_t slot) {
    // Empty slots stay empty, and a slot already holding one of this renderer's copies is not
    // copied again.
    if (!materials_[slot] || IsOwnInstance(materials_[slot].get())) return;
    std::erase_if(own_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    materials_[slot] = materials_[slot]->CloneInstance();
    // Held weakly, so the list does not keep a replaced instance alive.
    own_.push_back(materials_[slot]);
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) MakeOwn(i);
    return materials_;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty()) return nullptr;
    MakeOwn(0);
    return materials_[0];
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
}

Mesh* MeshRenderer::drawnMesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Transform* t = transform();
    Mesh* mesh = drawnMesh();
    const Bounds local = mesh ? mesh->bounds : Bounds();
    // Comparing the local box as well catches a mesh whose bounds were edited in place, where the
    // pointer stays the same. The stored mesh pointer is only compared, never dereferenced.
    if (boundsKnown_ && boundsFromVersion_ == t->worldVersion() && boundsFromMesh_ == mesh &&
        std::memcmp(&boundsFromLocal_, &local, sizeof(Bounds)) == 0)
        return worldBounds_;
    worldBounds_ = WorldBounds(t->localToWorldMatrix(), mesh);
    boundsFromVersion_ = t->worldVersion();
    boundsFromMesh_ = mesh;
    boundsFromLocal_ = local;
    boundsKnown_ = true;
    return worldBounds_;
}

Bounds MeshRenderer::WorldBounds(const Matrix4x4& m, const Mesh* mesh) {
    if (!mesh) return Bounds(math::MultiplyPoint(m, Vector3(0)), Vector3(0));
    const Bounds& local = mesh->bounds;
    // The box of the eight transformed corners.
    Bounds world(math::MultiplyPoint(m, local.center), Vector3(0));
    // Each bit of corner picks the sign on one axis: corner 5 (binary 101) gives (+1, -1, +1). All
    // eight are needed because rotation can make any of them the extreme; a box with extents 1
    // turned 45 degrees about y reaches about 1.414 along x.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        world.Encapsulate(math::MultiplyPoint(m, local.center + local.extents * sign));
    }
    return world;
}

void MeshRenderer::describe(Fields& f) {
    f("sharedMaterials", materials_);
    f("shadowCastingMode", shadowCastingMode);
    f("receiveShadows", receiveShadows);
}

}  // namespace spool
