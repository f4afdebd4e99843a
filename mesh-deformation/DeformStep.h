#pragma once
// One deformer acting on one mesh in one update, as plain data: its parameters as read on the
// main thread and the frame it works in. Both the fast path (DeformChain) and the plain
// reference (ReferenceDeformation) run lists of these.
#include <array>

#include "mesh-deformation/BoundsMode.h"
#include "platform/curves/AnimationCurve.h"
#include "platform/math/Math.h"

namespace spool {

/// Parameters of a bend: angle in degrees, bounds along the axis frame's y.
struct BendSettings {
    float angle = 0;
    float factor = 1;
    BoundsMode mode = BoundsMode::Limited;
    float top = 1;
    float bottom = 0;
    /// A bend whose total angle or bent length is (approximately) zero leaves the mesh alone.
    bool DoesNothing() const;
    bool operator==(const BendSettings&) const = default;
};

/// Parameters of a twist: angles in degrees, bounds along the axis frame's z.
struct TwistSettings {
    float startAngle = 0;
    float endAngle = 0;
    float offset = 0;
    float factor = 1;
    BoundsMode mode = BoundsMode::Limited;
    bool smooth = true;
    float top = 0.5f;
    float bottom = -0.5f;
    /// A twist with no factor or no length between its bounds leaves the mesh alone.
    bool DoesNothing() const;
    bool operator==(const TwistSettings&) const = default;
};

/// Parameters of a curve displacement: the curve sampled at k/32, k = 0 … 31, and its wrap modes.
struct CurveDisplaceSettings {
    static constexpr int kSampleCount = 32;
    float factor = 1;
    float offset = 0;
    std::array<float, kSampleCount> samples{};
    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;
    /// False until the curve was sampled (a missing curve or one without keys has no samples).
    bool hasSamples = false;
    bool DoesNothing() const { return !hasSamples; }
    bool operator==(const CurveDisplaceSettings&) const = default;
};

/// Which deformer a step runs.
enum class DeformKind { Bend, Twist, CurveDisplace };

/// One acting deformer: its kind, parameters and axis frame relative to the deformed mesh.
struct DeformStep {
    DeformKind kind = DeformKind::Bend;
    BendSettings bend;
    TwistSettings twist;
    CurveDisplaceSettings curve;
    /// Mesh space → axis space: inverse(axis world matrix) · (mesh object's world matrix).
    Matrix4x4 meshToAxis{1.0f};
    /// Axis space → mesh space, the inverse of meshToAxis.
    Matrix4x4 axisToMesh{1.0f};

    /// Whether this step leaves the mesh unchanged under its current parameters.
    bool DoesNothing() const;
    /// Exact equality of every parameter and frame: equal step lists deform a mesh identically.
    bool operator==(const DeformStep&) const = default;
};

}  // namespace spool
