/*
 * Times the stages of deforming one strip separately. The constructor prepares all inputs, so a
 * timed Run call does little beyond its one stage. The bend, twist, curve and way-back stages read
 * the undeformed points and write the shared output streams, so none builds on another's result.
 * The interleave, bounds and normals stages read those output streams as the last such stage left
 * them, or as first sized if none has run.
 */
#pragma once
// One strip part's update taken apart into its stages, each run on its own over the same
// points: what the desktop and browser benchmarks time per kernel and path.
#include <array>

#include "bench/mesh-deformation/StripScene.h"
#include "mesh-deformation/DeformChain.h"
#include "mesh-deformation/DeformKernels.h"
#include "mesh-deformation/NormalSolver.h"
#include "mesh-deformation/VertexStreams.h"

namespace spool::bench {

class PartStages {
public:
    // Benchmarks pass these values as plain integers from 0 to kStageCount - 1, so inserting a
    // stage in the middle renumbers the later ones.
    enum Stage {
        Bend,
        Twist,
        Curve,
        WayBack,
        Interleave,
        Bounds,
        Normals,
        Chain,
        CurveMidPeel,
        ParityInterleaveBounds,
        kStageCount
    };

    static const char* NameOf(int stage) {
        // Must stay in the order of Stage, as the index is used unchecked.
        static constexpr std::array<const char*, kStageCount> names = {
            "bend",   "twist",   "curve at rest",       "way back",       "interleave",
            "bounds", "normals", "compiling the chain", "curve mid-peel", "parity + bounds"};
        return names[stage];
    }

    /// A part `length` units long with `segmentsPerUnit` quads per unit (8, 64: 1,026 vertices).
    PartStages(int length, int segmentsPerUnit)
        : source_(MakeStrip(length, segmentsPerUnit)),
          steps_(StripSteps(static_cast<float>(length), kPeelAtRest)),
          drawn_(*source_) {
        points_.Load(source_->vertices);
        // The kernels write each point at its source index, so the output needs the same count.
        out_.Resize(points_.count());
        chain_.Build(steps_);
        normals_.Build(*source_);
        // The indices follow the order StripSteps returns: bend, twist, curve.
        bend_ = BendKernel::Make(steps_[0].bend, Affine3::From(steps_[0].meshToAxis));
        twist_ = TwistKernel::Make(steps_[1].twist, Affine3::From(steps_[1].meshToAxis));
        curve_ = CurveDisplaceKernel::Make(steps_[2].curve, Affine3::From(steps_[2].meshToAxis));
        // The curve's frame is three units long: at rest it covers -4 to -1, before the strip;
        // midway it covers -1 to 2, so the strip's first two units need the lookup.
        const DeformStep midPeel = StripSteps(static_cast<float>(length), kPeelMidway)[2];
        curveMidPeel_ = CurveDisplaceKernel::Make(midPeel.curve, Affine3::From(midPeel.meshToAxis));
    }

    int vertexCount() const { return points_.count(); }

    /// Runs one stage over every point of the part.
    void Run(int stage) {
        const int n = points_.count();
        const KernelSpan span{points_.x(), points_.y(), points_.z(), out_.x(), out_.y(), out_.z(), 0, n};
        // A number outside the stages matches no case and does nothing.
        switch (stage) {
            case Bend:
                return kernels::RunBend(bend_, span);
            case Twist:
                return kernels::RunTwist(twist_, span);
            case Curve:
                return kernels::RunCurveDisplace(curve_, span);
            case WayBack:
                return kernels::RunTransform(Affine3(), span);
            case Interleave:
                return kernels::RunInterleave(out_.x(), out_.y(), out_.z(), drawn_.vertices.data(), 0, n);
            case Bounds:
                return kernels::RunBounds(out_.x(), out_.y(), out_.z(), 0, n, lo_, hi_);
            case Normals:
                return normals_.Recalculate(out_, drawn_.normals);
            case Chain:
                return chain_.Build(steps_);
            case CurveMidPeel:
                return kernels::RunCurveDisplace(curveMidPeel_, span);
            case ParityInterleaveBounds:  // how a strip's positions leave the update
                return kernels::RunInterleaveByParityBounds(out_.x(), out_.y(), out_.z(),
                                                            drawn_.vertices.data(), n, lo_, hi_);
        }
    }

private:
    // Declared before drawn_, which is initialised by copying this mesh.
    std::shared_ptr<Mesh> source_;
    std::vector<DeformStep> steps_;
    // Being a full copy, it already has room for the n positions that the interleave stages write
    // through a raw pointer.
    Mesh drawn_;
    VertexStreams points_, out_;
    DeformChain chain_;
    NormalSolver normals_;
    BendKernel bend_;
    TwistKernel twist_;
    CurveDisplaceKernel curve_, curveMidPeel_;
    Vector3 lo_, hi_;
};

}  // namespace spool::bench
