#include "mesh-deformation/DeformationData.h"

#include "platform/render/Mesh.h"

namespace spool {

void DeformationData::Build(std::shared_ptr<Mesh> source) {
    Release();
    if (!source) return;
    source_ = std::move(source);
    drawn_ = source_->Clone();
    LoadSource();
}

void DeformationData::Release() {
    source_.reset();
    drawn_.reset();
    sourceStreams_.Resize(0);
    workA_.Resize(0);
    workB_.Resize(0);
}

void DeformationData::LoadSource() {
    sourceStreams_.Load(source_->vertices);
    workA_.Resize(sourceStreams_.count());
    workB_.Resize(sourceStreams_.count());
    normals_.Build(*source_);
    loadedVersion_ = source_->version;
}

void DeformationData::Update(const DeformChain& chain, bool recalculateNormals, bool recalculateBounds) {
    if (!built()) return;
    // Every update starts from the source; if someone rewrote the source mesh, start from that.
    if (source_->version != loadedVersion_ || source_->vertexCount() != sourceStreams_.count()) LoadSource();
    const int count = sourceStreams_.count();
    const VertexStreams& result = chain.Run(sourceStreams_, workA_, workB_, 0, count);
    Mesh& drawn = *drawn_;
    drawn.vertices.resize(count);
    if (count > 0) kernels::RunInterleave(result.x(), result.y(), result.z(), drawn.vertices.data(), 0, count);
    if (recalculateBounds) {
        if (count == 0) {
            drawn.bounds = Bounds();
        } else {
            Vector3 lo, hi;
            kernels::RunBounds(result.x(), result.y(), result.z(), 0, count, lo, hi);
            drawn.bounds.SetMinMax(lo, hi);
        }
    }
    if (recalculateNormals) normals_.Recalculate(drawn.vertices, drawn.normals);
    drawn.MarkChanged();
}

}  // namespace spool
