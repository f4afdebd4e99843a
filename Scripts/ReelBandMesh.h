#pragma once
// The reel body's mesh with its tape face cut into rings, one per wound strip.
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace spool {

/// Builds copies of the roll's mesh whose tape face is laid out as rings. The roll's mesh is
/// a disc facing the camera (−z): its tape face is the triangles of sub-mesh 0 that face the
/// camera, an annulus between the hub and the edge; everything else (the side in sub-mesh 0,
/// the hub, the tape's loose end and the back in the others) is kept as it is. The face's
/// wedges are laid again where the roll had them, so the loose end's wedge stays uncovered.
class ReelBandMesh {
public:
    /// One ring of the face: from `from` to `to`, as fractions of the way from the hub (0) to
    /// the edge (1), drawn by sub-mesh `subMesh`.
    struct Ring {
        float from = 0;
        float to = 1;
        int subMesh = 0;
        bool operator==(const Ring&) const = default;
    };

    /// Reads the face out of `roll`; `valid()` is false when it has none.
    explicit ReelBandMesh(const Mesh& roll);
    bool valid() const { return wedges_ > 0 && !faceWedges_.empty(); }
    /// The roll with its face made of `rings` (sub-meshes added as they are named), in `out`.
    void Build(const std::vector<Ring>& rings, Mesh& out) const;

private:
    /// One layer of tape between radii r0 and r1 over the face's wedges, its normals leaning
    /// outwards by `lean`.
    void AddLayer(float r0, float r1, float lean, Mesh& out, std::vector<int>& triangles) const;

    Mesh base_;                     ///< the roll without its face
    float faceZ_ = 0;               ///< depth of the face
    float hub_ = 0, edge_ = 1;      ///< inner and outer radius of the face
    int wedges_ = 0;                ///< wedges round the whole disc
    std::vector<int> faceWedges_;   ///< the wedges the face covers (the loose end's is not one)
    std::vector<Vector2> rim_;      ///< the direction of each wedge's edge, wedges_ + 1 of them
};

}  // namespace spool
