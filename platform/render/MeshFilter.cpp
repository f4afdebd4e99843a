#include "platform/render/MeshFilter.h"
#include "platform/serialize/Fields.h"

namespace spool {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owns_ = false;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (mesh_ && !owns_) {
        mesh_ = mesh_->Clone();
        owns_ = true;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owns_ = mesh_ != nullptr;
}

void MeshFilter::describe(Fields& f) {
    f("sharedMesh", mesh_);
}

}  // namespace spool
