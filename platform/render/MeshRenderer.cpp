#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"

namespace spool {

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        own_.push_back(false);
        return;
    }
    materials_[0] = std::move(material);
    own_[0] = false;
}

bool MeshRenderer::IsOwnInstance(const Material* material) const {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (own_[i] && materials_[i].get() == material) return true;
    return false;
}

void MeshRenderer::MakeOwn(std::size_t slot) {
    if (own_[slot] || !materials_[slot]) return;
    materials_[slot] = materials_[slot]->CloneInstance();
    own_[slot] = true;
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) MakeOwn(i);
    return materials_;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    std::vector<bool> own(materials.size(), false);
    for (std::size_t i = 0; i < materials.size(); ++i) own[i] = materials[i] && IsOwnInstance(materials[i].get());
    materials_ = std::move(materials);
    own_ = std::move(own);
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty()) return nullptr;
    MakeOwn(0);
    return materials_[0];
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    bool own = material && IsOwnInstance(material.get());
    SetSharedMaterial(std::move(material));
    own_[0] = own;
}

Mesh* MeshRenderer::drawnMesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Matrix4x4 m = transform()->localToWorldMatrix();
    Mesh* mesh = drawnMesh();
    if (!mesh) return Bounds(math::MultiplyPoint(m, Vector3(0)), Vector3(0));
    const Bounds& local = mesh->bounds;
    // The box of the eight transformed corners.
    Bounds world(math::MultiplyPoint(m, local.center), Vector3(0));
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        world.Encapsulate(math::MultiplyPoint(m, local.center + local.extents * sign));
    }
    return world;
}

void MeshRenderer::describe(Fields&) {}

}  // namespace spool
