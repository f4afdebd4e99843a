#pragma once
// The mesh data of one deformable: the undeformed source mesh, the working vertex arrays the
// deformers change, and the drawn mesh the renderer shows.
#include <cstdint>
#include <memory>

#include "mesh-deformation/DeformChain.h"
#include "mesh-deformation/NormalSolver.h"
#include "mesh-deformation/VertexStreams.h"

namespace spool {

class Mesh;

/// Working data of one deformed mesh. Owns the drawn mesh (a copy of the source made at Build);
/// shares the source mesh with whoever else uses it and never writes to it.
class DeformationData {
public:
    /// Prepares the data for `source`; a null source leaves the data unbuilt. A source that is
    /// itself the drawn mesh of some deformation (the mesh a copied object shows) is replaced by
    /// the undeformed mesh it was made from.
    void Build(std::shared_ptr<Mesh> source);
    /// Drops everything; the drawn mesh is released (holders of it keep their copy).
    void Release();
    bool built() const { return source_ != nullptr; }

    const std::shared_ptr<Mesh>& source() const { return source_; }
    const std::shared_ptr<Mesh>& drawn() const { return drawn_; }

    /// Runs `chain` over every vertex of the source, writes the result to the drawn mesh and
    /// recomputes its normals and bounds when asked. Does nothing while unbuilt.
    void Update(const DeformChain& chain, bool recalculateNormals, bool recalculateBounds);

    /// Whether an Update with the same chain and options would write exactly what the drawn mesh
    /// holds: the last Update ran since Build, with these options, and neither the source nor the
    /// drawn mesh was written since. The caller compares the chain itself.
    bool UpToDate(bool recalculateNormals, bool recalculateBounds) const;

    /// Vertices per block of the chain's run (a few KiB of each array).
    static constexpr int kBlock = 512;

private:
    void LoadSource();

    std::shared_ptr<Mesh> source_;
    std::shared_ptr<Mesh> drawn_;
    VertexStreams sourceStreams_;
    NormalSolver normals_;
    std::uint64_t loadedVersion_ = 0;
    // What the last Update wrote, to tell when an update would change nothing.
    bool updated_ = false;
    bool updatedNormals_ = false;
    bool updatedBounds_ = false;
    std::uint64_t updatedSourceVersion_ = 0;
    std::uint64_t updatedDrawnVersion_ = 0;
};

}  // namespace spool
