/*
 * Compiles deformation steps into kernels and runs them over a range of vertices. Build keeps one
 * kernel vector per kind plus a pass list that holds the order, and merges each change of frame
 * into the next kernel's entry matrix. Run walks the passes and ends in mesh space, through back_
 * or inside a final curve displacement.
 */
#include "mesh-deformation/DeformChain.h"

namespace spool {

void DeformChain::Build(const std::vector<DeformStep>& steps) {
    passes_.clear();
    bends_.clear();
    twists_.clear();
    curves_.clear();
    // Points stay in the frame of the last step that acted; entering the next step's frame is
    // (its meshToAxis) · (the previous step's axisToMesh), one matrix instead of two.
    Matrix4x4 leaving(1.0f), lastInto(1.0f);
    for (const DeformStep& step : steps) {
        if (step.DoesNothing()) continue;
        const Matrix4x4 into4 = step.meshToAxis * leaving;
        const Affine3 into = Affine3::From(into4);
        switch (step.kind) {
            case DeformKind::Bend: {
                const BendKernel kernel = BendKernel::Make(step.bend, into);
                // Angle 0 makes the radius 1/0, and top equal to bottom gives no finite rate; such
                // a bend is dropped. The continue also skips the update of leaving below, so the
                // next step still enters from the frame the points are really in.
                if (!kernel.Usable()) continue;
                passes_.push_back({step.kind, static_cast<int>(bends_.size())});
                bends_.push_back(kernel);
                break;
            }
            case DeformKind::Twist: {
                const TwistKernel kernel = TwistKernel::Make(step.twist, into);
                if (!kernel.Usable()) continue;
                passes_.push_back({step.kind, static_cast<int>(twists_.size())});
                twists_.push_back(kernel);
                break;
            }
            case DeformKind::CurveDisplace:
                passes_.push_back({step.kind, static_cast<int>(curves_.size())});
                curves_.push_back(CurveDisplaceKernel::Make(step.curve, into));
                break;
        }
        leaving = step.axisToMesh;
        lastInto = into4;
    }
    back_ = Affine3::From(leaving);
    // A displacement that acts last carries its points back itself.
    foldedBack_ = !passes_.empty() && passes_.back().kind == DeformKind::CurveDisplace;
    // back·(into·p + v·y) splits into (back·into)·p + v·(back's y column), so no separate
    // transform is needed. curves_.back() is the last pass's kernel because both lists grow
    // together.
    if (foldedBack_) curves_.back().FoldBack(lastInto, leaving);
}

const VertexStreams& DeformChain::Run(const VertexStreams& source, int begin, int end,
                                      VertexStreams& scratchA, VertexStreams& scratchB,
                                      VertexStreams& result) const {
    if (passes_.empty()) return source;
    const int n = end - begin;
    struct Arrays {
        const float *x, *y, *z;
    };
    Arrays from{source.x() + begin, source.y() + begin, source.z() + begin};
    VertexStreams* to = &scratchA;
    for (size_t p = 0; p < passes_.size(); ++p) {
        const Pass& pass = passes_[p];
        // The offset sits in the pointers and the span counts from 0: for vertices 100 to 149,
        // source and result are used at 100–149, scratch at 0–49.
        KernelSpan span{from.x, from.y, from.z, to->x(), to->y(), to->z(), 0, n};
        if (foldedBack_ && p + 1 == passes_.size()) {
            span.dx = result.x() + begin;
            span.dy = result.y() + begin;
            span.dz = result.z() + begin;
        }
        switch (pass.kind) {
            case DeformKind::Bend:
                kernels::RunBend(bends_[pass.kernel], span);
                break;
            case DeformKind::Twist:
                kernels::RunTwist(twists_[pass.kernel], span);
                break;
            case DeformKind::CurveDisplace:
                kernels::RunCurveDisplace(curves_[pass.kernel], span);
                break;
        }
        from = {to->x(), to->y(), to->z()};
        to = to == &scratchA ? &scratchB : &scratchA;
    }
    // The last pass wrote to result, so from now names a scratch stream that pass did not fill;
    // return before it is read.
    if (foldedBack_) return result;
    const KernelSpan back{from.x, from.y, from.z, result.x() + begin, result.y() + begin, result.z() + begin,
                          0,      n};
    kernels::RunTransform(back_, back);
    return result;
}

}  // namespace spool
