/*
 * Turns a curve into a table of samples once per pass and copies it, with factor and offset, into
 * a step. PrepareForPass has to run before BuildSettings, which reads only the stored samples.
 */
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "platform/serialize/Fields.h"
#include "platform/serialize/CurveValues.h"

namespace spool {

void CurveDisplaceDeformer::PrepareForPass(std::uint64_t pass) {
    // sampledPass_ starts at 0, so a first pass numbered 0 would count as already sampled.
    if (pass == sampledPass_) return;
    sampledPass_ = pass;
    SampleCurve();
}

void CurveDisplaceDeformer::SampleCurve() {
    if (curve->keys.empty()) return;
    CurveDisplaceSettings s;
    s.preWrap = curve->preWrapMode;
    s.postWrap = curve->postWrapMode;
    // Sample 31 is taken at 31/32 and stands for t = 1: the curve's own value at 1 is never read.
    for (int k = 0; k < CurveDisplaceSettings::kSampleCount; ++k)
        s.samples[k] = curve->Evaluate(static_cast<float>(k) / CurveDisplaceSettings::kSampleCount);
    s.hasSamples = true;
    sampled_ = s;
}

void CurveDisplaceDeformer::BuildSettings(DeformStep& step) const {
    step.kind = DeformKind::CurveDisplace;
    // SampleCurve leaves the old samples in place when the curve has no keys, so the keys are
    // tested again here.
    const bool usable = sampled_ && !curve->keys.empty();
    step.curve = usable ? *sampled_ : CurveDisplaceSettings{};
    step.curve.hasSamples = usable;
    step.curve.factor = factor;
    step.curve.offset = offset;
}

void CurveDisplaceDeformer::describe(Fields& f) {
    Deformer::describe(f);
    f("factor", factor.raw());
    f("offset", offset.raw());
    f("curve", curve.raw());
    f("axis", axis.raw());
}

}  // namespace spool
