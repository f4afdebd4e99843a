#pragma once
// Bends a mesh round its axis frame between two bounds: what folds a strip part at a hinge.
#include "mesh-deformation/BoundsMode.h"
#include "mesh-deformation/Deformer.h"
#include "platform/render/MeshRenderer.h"

namespace spool {

/// The bend of one hinge. The fold animation drives `angle`, `top` and the axis position.
class BendDeformer : public Deformer {
public:
    /// The serialised fields, in declaration order.
    void describe(Fields& f) override;
    /// True while the fold-hint wiggle animates this bend.
    bool isShaking = false;
    /// Bend angle in degrees.
    Parameter<float> angle{this, 0};
    /// Multiplies `angle` in the deformation.
    Parameter<float> factor{this, 1};
    Parameter<BoundsMode> mode{this, BoundsMode::Limited};
    /// Upper bound of the bent region along the axis frame's y.
    Parameter<float> top{this, 1};
    /// Lower bound of the bent region along the axis frame's y.
    Parameter<float> bottom{this, 0};
    /// The frame the bend works in; empty means the deformer's own transform.
    Parameter<Ref<Transform>> axis{this, nullptr};
    /// The renderer of the hinge's fold mark on this object, found on the first frame.
    Ref<MeshRenderer> meshRenderer;

    /// The bend angle in degrees, read and written as is.
    float Angle() const { return angle; }
    void SetAngle(float value) { angle = value; }
    /// The upper bound along the axis frame's y.
    float Top() const { return top; }
    /// Stores the value, but never below `bottom`.
    void SetTop(float value) { top = std::max(value, bottom.value()); }
    /// The lower bound along the axis frame's y.
    float Bottom() const { return bottom; }
    /// Stores the value, but never above `top`.
    void SetBottom(float value) { bottom = std::min(value, top.value()); }
    /// The axis transform, first set to the deformer's own transform when empty.
    Transform* Axis();
    void SetAxis(Transform* value) { axis = value; }

    /// Finds the fold mark's renderer on this object.
    void Start() override;
    /// Switches the fold-mark renderer on or off, when there is one.
    void ToggleMesh(bool enable);
    /// World direction of this object's x axis (unit length); z set to 0 when `cutZ`.
    Vector3 GetMyFoldVector(bool cutZ) const;
    /// From this object to its parent in world x and y, not normalised; zero without a parent.
    /// z is 0 when `cutZ`, otherwise the world z difference.
    Vector3 GetMainFoldVector(bool cutZ) const;
    /// From this object to its parent in world x and y, with the given z; zero without a parent.
    Vector3 GetMainFoldVector(float z) const;

    void BuildSettings(DeformStep& step) const override;
    /// The axis when one is set, else the deformer's own transform.
    const Transform& Frame() const override { return axis ? *axis.get() : *transform(); }
};

}  // namespace spool
