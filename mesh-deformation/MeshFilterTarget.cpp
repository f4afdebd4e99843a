/*
 * Passes mesh and visibility requests on to the filter and renderer, looking up each reference on
 * every call and tolerating a null one.
 */
#include "mesh-deformation/MeshFilterTarget.h"

namespace spool {

std::shared_ptr<Mesh> MeshFilterTarget::shownMesh() const {
    MeshFilter* filter = filter_.get();
    return filter ? filter->sharedMesh() : nullptr;
}

void MeshFilterTarget::ShowMesh(std::shared_ptr<Mesh> mesh) {
    // Without a filter the mesh is simply dropped.
    if (MeshFilter* filter = filter_.get()) filter->SetSharedMesh(std::move(mesh));
}

bool MeshFilterTarget::isVisible() const {
    MeshRenderer* renderer = renderer_.get();
    return renderer && renderer->isVisible();
}

}  // namespace spool
