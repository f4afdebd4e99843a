#pragma once
// Displaces a mesh along its axis frame's y by a curve read along the frame's z: what lifts a
// strip as it peels off and bends the parts that pass under a curve tower.
#include <array>
#include <cstdint>
#include <optional>

#include "mesh-deformation/Deformer.h"
#include "platform/curves/AnimationCurve.h"

namespace spool {

/// y' = y + factor · C(z + offset), C being the curve sampled at k/32, k = 0 … 31.
class CurveDisplaceDeformer : public Deformer {
public:
    /// The serialised fields, in declaration order.
    void describe(Fields& f) override;
    Parameter<float> factor{this, 1};
    Parameter<float> offset{this, 0};
    /// The displacement along the axis frame's z (time 0 to 1); a curve without keys does nothing.
    /// Any assignment counts as a change (curves are not compared).
    Parameter<AnimationCurve> curve{this, AnimationCurve{}};
    /// The frame of the displacement; empty means the deformer's own transform.
    Parameter<Ref<Transform>> axis{this, nullptr};

    /// Samples the curve once per pass, before any mesh uses it.
    void PrepareForPass(std::uint64_t pass) override;
    /// Samples the curve now (32 values and its wrap modes), when it has a key.
    void SampleCurve();
    /// The last samples taken, if any.
    const std::optional<CurveDisplaceSettings>& samples() const { return sampled_; }

    void BuildSettings(DeformStep& step) const override;
    /// The axis when one is set, else the deformer's own transform.
    const Transform& Frame() const override { return axis ? *axis.get() : *transform(); }

private:
    std::optional<CurveDisplaceSettings> sampled_;
    std::uint64_t sampledPass_ = 0;
};

}  // namespace spool
