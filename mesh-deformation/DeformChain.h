#pragma once
// The deformers acting on one mesh in one update, compiled for the kernels: steps that do
// nothing are dropped, and the way out of each axis frame and into the next is one matrix.
#include <vector>

#include "mesh-deformation/DeformKernels.h"
#include "mesh-deformation/DeformStep.h"
#include "mesh-deformation/VertexStreams.h"

namespace spool {

/// A compiled list of deformation steps. Build on the main thread; Run may then be called for
/// disjoint vertex ranges from several threads at once (it only reads the chain).
class DeformChain {
public:
    /// Compiles the steps in order, skipping those that do nothing under their parameters.
    void Build(const std::vector<DeformStep>& steps);
    /// True when no step acts: the result is the source itself.
    bool empty() const { return passes_.empty(); }
    /// Number of kernels that act (the final way back to mesh space not counted).
    int actingSteps() const { return static_cast<int>(passes_.size()); }

    /// Runs every step on vertices [begin, end) of `source` and writes them, back in mesh space,
    /// to the same places of `result` (sized like the source). The steps in between ping-pong
    /// between the scratch streams, which need room for end − begin vertices only. Returns the
    /// streams holding the result: `source` itself, untouched, when no step acts.
    const VertexStreams& Run(const VertexStreams& source, int begin, int end, VertexStreams& scratchA,
                             VertexStreams& scratchB, VertexStreams& result) const;

private:
    struct Pass {
        DeformKind kind;
        int kernel;  // index into the vector of its kind
    };
    std::vector<Pass> passes_;
    std::vector<BendKernel> bends_;
    std::vector<TwistKernel> twists_;
    std::vector<CurveDisplaceKernel> curves_;
    Affine3 back_;  // from the last axis frame to mesh space
    bool foldedBack_ = false;  // the last pass (a curve displacement) writes mesh space itself
};

}  // namespace spool
