#pragma once
// The kernels written once over VectorLanes, for every processor with vector registers: what
// an ARM phone and the browser's -msimd128 build run, and x86 where the hand-written AVX2 paths
// are off or missing. Each computes what the portable loop of the same kernel computes, eight
// points at a time, with the shortcuts of the AVX2 paths.
#include "mesh-deformation/DeformKernels.h"

namespace spool::kernels::vector {

/// Whether RunBend takes this bend: every one but a limited bend whose bounds are reversed or
/// NaN, whose points the portable loop's clamp order decides.
bool Covers(const BendKernel& kernel);
/// Whether RunTwist takes this twist (the same exception).
bool Covers(const TwistKernel& kernel);
void RunBend(const BendKernel& kernel, const KernelSpan& span);
void RunTwist(const TwistKernel& kernel, const KernelSpan& span);
void RunCurveDisplace(const CurveDisplaceKernel& kernel, const KernelSpan& span);
void RunTransform(const Affine3& transform, const KernelSpan& span);
void RunNormalize(float* x, float* y, float* z, int count);
/// As kernels::RunBounds, NaN points skipped alike; begin < end.
void RunBounds(const float* x, const float* y, const float* z, int begin, int end, Vector3& lo, Vector3& hi);

}  // namespace spool::kernels::vector
