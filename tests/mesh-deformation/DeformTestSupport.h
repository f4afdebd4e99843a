#pragma once
// Small meshes and helpers shared by the deformation tests.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "mesh-deformation/DeformChain.h"
#include "mesh-deformation/DeformKernels.h"
#include "mesh-deformation/DeformStep.h"
#include "mesh-deformation/VertexStreams.h"
#include "platform/render/Mesh.h"
#include "tests/mesh-deformation/RibbonMesh.h"

namespace spool::testing {

/// Runs `check` on every kernel path this build and processor have, fastest first.
template <class Check>
void OnEveryPath(const Check& check) {
    const std::vector<kernels::KernelPath> paths = kernels::AvailablePaths();
    for (kernels::KernelPath path : paths) {
        SCOPED_TRACE(kernels::NameOf(path));
        kernels::UsePath(path);
        check();
    }
    kernels::UsePath(paths.front());
}

/// Runs a chain over positions and returns the result in mesh space.
inline std::vector<Vector3> RunChain(const std::vector<DeformStep>& steps,
                                     const std::vector<Vector3>& positions) {
    DeformChain chain;
    chain.Build(steps);
    VertexStreams source, a, b, deformed;
    source.Load(positions);
    a.Resize(source.count());
    b.Resize(source.count());
    deformed.Resize(source.count());
    const VertexStreams& result = chain.Run(source, 0, source.count(), a, b, deformed);
    std::vector<Vector3> out;
    for (int i = 0; i < result.count(); ++i) out.push_back(result.At(i));
    return out;
}

inline Vector3 RunChain(const std::vector<DeformStep>& steps, const Vector3& p) {
    return RunChain(steps, std::vector<Vector3>{p})[0];
}

inline DeformStep BendStep(float angle, float bottom, float top, BoundsMode mode = BoundsMode::Limited) {
    DeformStep step;
    step.kind = DeformKind::Bend;
    step.bend.angle = angle;
    step.bend.bottom = bottom;
    step.bend.top = top;
    step.bend.mode = mode;
    return step;
}

inline DeformStep TwistStep(float startAngle, float endAngle, float bottom, float top,
                            BoundsMode mode = BoundsMode::Limited, bool smooth = true) {
    DeformStep step;
    step.kind = DeformKind::Twist;
    step.twist.startAngle = startAngle;
    step.twist.endAngle = endAngle;
    step.twist.bottom = bottom;
    step.twist.top = top;
    step.twist.mode = mode;
    step.twist.smooth = smooth;
    return step;
}

/// A curve step whose sample k is `k` (so the lookup between samples is 31·t).
inline DeformStep RampCurveStep(WrapMode pre, WrapMode post, float factor = 1, float offset = 0) {
    DeformStep step;
    step.kind = DeformKind::CurveDisplace;
    step.curve.factor = factor;
    step.curve.offset = offset;
    step.curve.preWrap = pre;
    step.curve.postWrap = post;
    for (int k = 0; k < CurveDisplaceSettings::kSampleCount; ++k)
        step.curve.samples[k] = static_cast<float>(k);
    step.curve.hasSamples = true;
    return step;
}

/// Places a step's axis frame at the given pose relative to the mesh.
inline void SetFrame(DeformStep& step, const Matrix4x4& axisInMesh) {
    step.axisToMesh = axisInMesh;
    step.meshToAxis = glm::inverse(axisInMesh);
}

}  // namespace spool::testing
