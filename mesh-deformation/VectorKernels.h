#pragma once
// The kernels written once over VectorLanes, for every processor with vector registers: what
// an ARM phone and the browser's -msimd128 build run, four lanes to a register, and on x86-64
// both that and an eight-lane copy for processors with AVX2 + FMA. Each computes what the
// portable loop of the same kernel computes, a lane group at a time, with the shortcuts of the
// AVX2 paths.
#include "mesh-deformation/DeformKernels.h"

namespace spool::kernels::vector {

/// Which copy of a kernel runs: four lanes (every target) or eight (x86-64 with AVX2 + FMA,
/// where HasEightLanes(); elsewhere a request for eight runs four).
enum class Width { Four, Eight };

/// Whether this build has the eight-lane copies and this processor can run them.
bool HasEightLanes();
/// Whether RunBend takes this bend: every one but a limited bend whose bounds are reversed or
/// NaN, whose points the portable loop's clamp order decides.
bool Covers(const BendKernel& kernel);
/// Whether RunTwist takes this twist (the same exception).
bool Covers(const TwistKernel& kernel);
void RunBend(Width width, const BendKernel& kernel, const KernelSpan& span);
void RunTwist(Width width, const TwistKernel& kernel, const KernelSpan& span);
void RunCurveDisplace(Width width, const CurveDisplaceKernel& kernel, const KernelSpan& span);
void RunTransform(Width width, const Affine3& transform, const KernelSpan& span);
void RunNormalize(Width width, float* x, float* y, float* z, int count);
/// As kernels::RunBounds, NaN points skipped alike; begin < end.
void RunBounds(Width width, const float* x, const float* y, const float* z, int begin, int end, Vector3& lo,
               Vector3& hi);

}  // namespace spool::kernels::vector
