#pragma once
// Turns a mesh about its axis frame's z by an angle that runs from the bottom to the top bound:
// what turns a strip on edge on its way to the reel.
#include "mesh-deformation/BoundsMode.h"
#include "mesh-deformation/Deformer.h"

namespace spool {

/// A twist about the axis frame's z axis, clockwise as seen from +z. Angles in degrees.
class TwistDeformer : public Deformer {
public:
    /// The serialised fields, in declaration order.
    void describe(Fields& f) override;
    /// Twist at the bottom bound.
    Parameter<float> startAngle{this, 0};
    /// Twist at the top bound.
    Parameter<float> endAngle{this, 0};
    /// Added to both angles.
    Parameter<float> offset{this, 0};
    /// Scales both angles; 0 switches the twist off.
    Parameter<float> factor{this, 1};
    Parameter<BoundsMode> mode{this, BoundsMode::Limited};
    /// With `Limited`, eases the twist in and out between the bounds.
    Parameter<bool> smooth{this, true};
    /// Upper bound along the axis frame's z.
    Parameter<float> top{this, 0.5f};
    /// Lower bound along the axis frame's z.
    Parameter<float> bottom{this, -0.5f};
    /// The frame of the twist; empty means the deformer's own transform.
    Parameter<Ref<Transform>> axis{this, nullptr};

    void BuildSettings(DeformStep& step) const override;
    /// The axis when one is set, else the deformer's own transform.
    const Transform& Frame() const override { return axis ? *axis.get() : *transform(); }
};

}  // namespace spool
