#pragma once
// The usual deform target: the object's mesh filter and the mesh renderer beside it.
#include "mesh-deformation/DeformTarget.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace spool {

/// Shows meshes through a MeshFilter; visibility and the renderer come from the MeshRenderer on
/// the same object (without one, the target counts as not visible).
class MeshFilterTarget : public DeformTarget {
public:
    MeshFilterTarget(MeshFilter* filter, MeshRenderer* renderer) : filter_(filter), renderer_(renderer) {}

    std::shared_ptr<Mesh> shownMesh() const override;
    void ShowMesh(std::shared_ptr<Mesh> mesh) override;
    bool isVisible() const override;
    Component* renderer() override { return renderer_.get(); }

private:
    Ref<MeshFilter> filter_;
    Ref<MeshRenderer> renderer_;
};

}  // namespace spool
