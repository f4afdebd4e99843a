#include "mesh-deformation/DeformationData.h"

#include <algorithm>
#include <unordered_map>

#include "platform/render/Mesh.h"

namespace spool {
namespace {

// Every drawn mesh made here, with the source it was made from. A copy of a deformed object
// shows the original's drawn mesh; building from it would deform the deformation again.
struct DrawnMesh {
    std::weak_ptr<Mesh> drawn;
    std::weak_ptr<Mesh> source;
};

std::unordered_map<const Mesh*, DrawnMesh>& DrawnMeshes() {
    static std::unordered_map<const Mesh*, DrawnMesh> meshes;
    return meshes;
}

std::shared_ptr<Mesh> UndeformedOf(std::shared_ptr<Mesh> mesh) {
    auto& meshes = DrawnMeshes();
    std::erase_if(meshes, [](const auto& entry) { return entry.second.drawn.expired(); });
    auto it = meshes.find(mesh.get());
    if (it == meshes.end() || it->second.drawn.lock() != mesh) return mesh;
    auto source = it->second.source.lock();
    return source ? source : mesh;
}

}  // namespace

void DeformationData::Build(std::shared_ptr<Mesh> source) {
    Release();
    if (!source) return;
    source_ = UndeformedOf(std::move(source));
    drawn_ = source_->Clone();
    updated_ = false;
    DrawnMeshes()[drawn_.get()] = {drawn_, source_};
    LoadSource();
}

void DeformationData::Release() {
    updated_ = false;
    source_.reset();
    drawn_.reset();
    sourceStreams_.Resize(0);
}

void DeformationData::LoadSource() {
    normals_.Build(*source_);
    // Vertices are kept in the normal solver's slot order; each vertex deforms on its own, so
    // only the final interleave needs to know.
    const auto& vertices = source_->vertices;
    const int count = static_cast<int>(vertices.size());
    sourceStreams_.Resize(count);
    for (int v = 0; v < count; ++v) {
        const int slot = normals_.SlotOf(v);
        sourceStreams_.x()[slot] = vertices[v].x;
        sourceStreams_.y()[slot] = vertices[v].y;
        sourceStreams_.z()[slot] = vertices[v].z;
    }
    loadedVersion_ = source_->version;
}

void DeformationData::Update(const DeformChain& chain, bool recalculateNormals, bool recalculateBounds) {
    if (!built()) return;
    // Every update starts from the source; if someone rewrote the source mesh, start from that.
    if (source_->version != loadedVersion_ || source_->vertexCount() != sourceStreams_.count()) LoadSource();
    const int count = sourceStreams_.count();
    // The chain runs block by block: a block's intermediate arrays are shared by every
    // deformable and stay in the first-level cache from one step to the next.
    static thread_local VertexStreams scratchA, scratchB;
    if (scratchA.count() < kBlock) {
        scratchA.Resize(kBlock);
        scratchB.Resize(kBlock);
    }
    // The deformed positions (in the source's slot order) live only until the drawn mesh has
    // them; one buffer per thread serves every deformable and keeps the frame's working set
    // small enough to stay in the second-level cache.
    static thread_local VertexStreams deformed;
    deformed.Reuse(count);
    const VertexStreams* resultPointer = &sourceStreams_;
    for (int begin = 0; begin < count; begin += kBlock)
        resultPointer =
            &chain.Run(sourceStreams_, begin, std::min(begin + kBlock, count), scratchA, scratchB, deformed);
    const VertexStreams& result = *resultPointer;
    Mesh& drawn = *drawn_;
    drawn.vertices.resize(count);
    const float *x = result.x(), *y = result.y(), *z = result.z();
    Vector3 lo, hi;
    // The bounds are taken on the way through the interleave when the positions are read anyway.
    bool boundsTaken = false;
    if (count > 0 && normals_.byParity() && recalculateBounds) {
        kernels::RunInterleaveByParityBounds(x, y, z, drawn.vertices.data(), count, lo, hi);
        boundsTaken = true;
    } else if (count > 0 && normals_.byParity()) {
        kernels::RunInterleaveByParity(x, y, z, drawn.vertices.data(), count);
    } else if (count > 0) {
        kernels::RunInterleave(x, y, z, drawn.vertices.data(), 0, count);
    }
    if (recalculateBounds) {
        if (count == 0) {
            drawn.bounds = Bounds();
        } else {
            if (!boundsTaken) kernels::RunBounds(x, y, z, 0, count, lo, hi);
            drawn.bounds.SetMinMax(lo, hi);
        }
    }
    if (recalculateNormals) normals_.Recalculate(result, drawn.normals);
    drawn.MarkChanged();
    updated_ = true;
    updatedNormals_ = recalculateNormals;
    updatedBounds_ = recalculateBounds;
    updatedSourceVersion_ = source_->version;
    updatedDrawnVersion_ = drawn.version;
}

bool DeformationData::UpToDate(bool recalculateNormals, bool recalculateBounds) const {
    return built() && updated_ && updatedNormals_ == recalculateNormals && updatedBounds_ == recalculateBounds &&
           source_->version == updatedSourceVersion_ && drawn_->version == updatedDrawnVersion_ &&
           source_->vertexCount() == sourceStreams_.count();
}

}  // namespace spool
