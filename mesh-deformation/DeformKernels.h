#pragma once
// The per-vertex loops of the deformers over structure-of-arrays positions. Each kernel reads
// one set of arrays and writes another (never the same), first carrying every point into its
// own axis frame with one fused matrix, and leaves the result in that frame; the next kernel's
// matrix carries it on. Each kernel runs on the fastest of three paths (KernelPath): hand-written
// AVX2 where there is one, the vector kernels (VectorKernels.h) on every target with vector
// registers, and plain loops otherwise; on x86-64 the latter two are built twice, for AVX2 + FMA
// and for the baseline, and the program picks the one the processor supports.
#include <vector>

#include "mesh-deformation/Affine3.h"
#include "mesh-deformation/DeformStep.h"
#include "mesh-deformation/FastTrig.h"

namespace spool {

/// Input and output arrays of one kernel run over vertices [begin, end).
struct KernelSpan {
    const float* sx;
    const float* sy;
    const float* sz;
    float* dx;
    float* dy;
    float* dz;
    int begin;
    int end;
};

/// Precomputed constants of one bend step.
struct BendKernel {
    Affine3 into;
    bool limited = true;
    /// The polynomial the half angles need: a limited bend turns through 0 … A/2 only.
    fasttrig::AngleRange angles = fasttrig::AngleRange::Any;
    float halfRate = 0;  // half the bend rate k (radians per unit along y)
    float radius = 0;    // 1/k
    float bottom = 0;
    float top = 0;
    static BendKernel Make(const BendSettings& settings, const Affine3& into);
    /// False when the angle is too small for its radius to be a float (the bend is then
    /// invisible, and running it would only turn the mesh into NaNs).
    bool Usable() const;
};

/// Precomputed constants of one twist step.
struct TwistKernel {
    Affine3 into;
    bool limited = true;
    bool smooth = true;
    /// The polynomial the twist angles need: a limited twist stays between S and E.
    fasttrig::AngleRange angles = fasttrig::AngleRange::Any;
    float startRadians = 0;
    float spanRadians = 0;  // end angle − start angle
    float bottom = 0;
    float top = 0;
    float inverseLength = 0;          // 1 / (top − bottom)
    float inverseAbsoluteLength = 0;  // 1 / |top − bottom|
    static TwistKernel Make(const TwistSettings& settings, const Affine3& into);
    /// False when the bounds are too close for their distance to be inverted in float.
    bool Usable() const;
};

/// Precomputed constants of one curve-displace step.
struct CurveDisplaceKernel {
    static constexpr int kSamples = CurveDisplaceSettings::kSampleCount;
    Affine3 into;
    float factor = 0;
    float offset = 0;
    float samples[kSamples] = {};
    float slopes[kSamples] = {};  // samples[j] − samples[i] of the lookup, j = min(i + 1, 31)
    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;
    /// Set by FoldBack: the kernel writes points carried back to mesh space, saving a pass.
    bool throughBack = false;
    Affine3 outward;            // the way back · into
    float lift[3] = {0, 0, 0};  // factor × the way back's y column: what one unit of curve moves
    static CurveDisplaceKernel Make(const CurveDisplaceSettings& settings, const Affine3& into);
    /// Folds the way back to mesh space into this (last) step: a displacement moves the point
    /// along the frame's y only, so back·(a + f·v·ŷ) = (back·into)·p + f·v·(back·ŷ).
    void FoldBack(const Matrix4x4& into, const Matrix4x4& back);
};

namespace kernels {

/// The ways the kernels can run, fastest first. A kernel without code of a path's own takes the
/// next path down, down to its plain loop.
enum class KernelPath {
    HandWritten,  ///< the AVX2 + FMA intrinsics, on x86-64 processors that have them
    Vector,       ///< the kernels over VectorLanes: SSE2 or AVX2, NEON, wasm SIMD128
    /// The same kernels four lanes to a register, as a phone or the browser runs them; offered
    /// beside Vector only where that runs eight (x86-64 with AVX2), to compare the two.
    FourLanes,
    Loops,  ///< plain loops, as far as the compiler vectorises them by itself
};

/// The paths this build can run on this processor, fastest first; Loops is always among them.
std::vector<KernelPath> AvailablePaths();
/// "hand-written", "vector", "128-bit" or "loops".
const char* NameOf(KernelPath path);
/// Makes every kernel take `path` (the fastest available one by default), which is how tests and
/// benchmarks run each path on the same points; an unavailable path runs the next one down.
void UsePath(KernelPath path);

void RunBend(const BendKernel& kernel, const KernelSpan& span);
void RunTwist(const TwistKernel& kernel, const KernelSpan& span);
void RunCurveDisplace(const CurveDisplaceKernel& kernel, const KernelSpan& span);
/// Carries points through an affine transform (the way back from the last axis frame).
void RunTransform(const Affine3& transform, const KernelSpan& span);
/// Component-wise minimum and maximum of the points [begin, end); begin < end.
void RunBounds(const float* x, const float* y, const float* z, int begin, int end, Vector3& lo, Vector3& hi);
/// Scales the vectors (x[i], y[i], z[i]), i in [0, count), to unit length in place; one shorter
/// than 1e-5 becomes zero, as math::Normalized gives.
void RunNormalize(float* x, float* y, float* z, int count);
/// Interleaves the arrays into vectors: out[i] = (x[i], y[i], z[i]) for i in [begin, end).
void RunInterleave(const float* x, const float* y, const float* z, Vector3* out, int begin, int end);
/// Interleaves arrays kept evens first (vertex 2i at i, vertex 2i + 1 at (count + 1)/2 + i)
/// back into vertex order.
void RunInterleaveByParity(const float* x, const float* y, const float* z, Vector3* out, int count);
/// RunInterleaveByParity that also yields the points' bounds, as RunBounds would; count > 0.
void RunInterleaveByParityBounds(const float* x, const float* y, const float* z, Vector3* out, int count,
                                 Vector3& lo, Vector3& hi);

}  // namespace kernels
}  // namespace spool
