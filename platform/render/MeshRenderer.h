#pragma once
// Draws the mesh of the object's MeshFilter with one material per sub-mesh.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/ShadowCastingMode.h"

namespace spool {

class Mesh;

/// A mesh renderer. Material slots follow the sub-meshes (slot i draws sub-mesh i; surplus
/// sub-meshes use the last slot). `sharedMaterials` may be shared with other renderers;
/// reading `materials`/`material` replaces the shared ones by this renderer's own copies once
/// and returns those copies thereafter, so changing them changes only this renderer.
class MeshRenderer : public Component {
public:
    /// The current material list (own instances where they were made).
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    /// Uses these materials as they are, without copying.
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// First slot of the current list (the instance once `material` was read), or nullptr.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    /// This renderer's own material instances, copied from the shared ones on first access.
    std::vector<std::shared_ptr<Material>> materials();
    /// Assigns the list; slots that hold instances this renderer made stay its own.
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// This renderer's own instance of slot 0 (made on first access), or nullptr.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    bool castShadows() const { return shadowCastingMode != ShadowCastingMode::Off; }
    void SetCastShadows(bool on) { shadowCastingMode = on ? ShadowCastingMode::On : ShadowCastingMode::Off; }

    /// Whether the last drawn frame saw this renderer (inside the main camera's view).
    bool isVisible() const { return visible_; }
    /// World-space bounds of the mesh under the object's transform (empty at the object's
    /// position without a mesh).
    Bounds bounds() const;
    /// The mesh of the MeshFilter on the same object, or nullptr.
    Mesh* drawnMesh() const;

    void describe(Fields& fields) override;

    // Set by the render system each frame.
    void SetVisible(bool visible) { visible_ = visible; }

private:
    static Bounds WorldBounds(const Matrix4x4& localToWorld, const Mesh* mesh);
    bool IsOwnInstance(const Material* material) const;
    void MakeOwn(std::size_t slot);

    std::vector<std::shared_ptr<Material>> materials_;
    // The instances this renderer made. A slot is "own" when it holds one of them, so the
    // list stays right however materials_ is changed (loading and copying included).
    std::vector<std::weak_ptr<Material>> own_;
    bool visible_ = false;
    // The world bounds as last worked out, kept while the transform's world version, the mesh
    // and its local bounds stay the same: culling asks for them every frame.
    mutable Bounds worldBounds_;
    mutable Bounds boundsFromLocal_;
    mutable const Mesh* boundsFromMesh_ = nullptr;
    mutable std::uint64_t boundsFromVersion_ = 0;
    mutable bool boundsKnown_ = false;
};

}  // namespace spool
