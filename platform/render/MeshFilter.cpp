/*
 * Tracks which mesh a filter holds and whether it is the filter's own, moving a shared counter at
 * each replacement.
 */
#include "platform/render/MeshFilter.h"
#include "platform/serialize/Fields.h"

namespace spool {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owns_ = false;
    ++changes_;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    // Only the first call on a shared mesh copies; later calls return that copy and leave the
    // counter alone.
    if (mesh_ && !owns_) {
        mesh_ = mesh_->Clone();
        owns_ = true;
        ++changes_;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owns_ = mesh_ != nullptr;
    ++changes_;
}

void MeshFilter::describe(Fields& f) {
    f("sharedMesh", mesh_);
    ++changes_;  // a reader may have set it
}

}  // namespace spool
