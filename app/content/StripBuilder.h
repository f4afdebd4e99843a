#pragma once
// Builds playable strips (parts, bends, axes, hinges, colliders, peel-off curve) from a
// compact description.
#include <memory>
#include <string>
#include <vector>

#include "Scripts/LineColors.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace spool {

/// One fold of a strip side: the part beyond the crease and the turn of the crease.
struct FoldSpec {
    /// Length of the part beyond the crease, whole units from 1 to 12.
    int length = 2;
    /// Turn of the crease in the board plane, degrees, |turn| < 90; the folded flap turns by
    /// twice this (−45 on a right fold gives an L-turn whose flap runs up the board).
    float turn = 0;
};

/// A strip as a level describes it: the root part and up to two folds on each side, listed
/// from the root outwards, placed in its parent's space.
struct StripSpec {
    LineColor color = LineColor::Red;
    /// Length of the root (centre) part, whole units from 1 to 12.
    int rootLength = 3;
    std::vector<FoldSpec> right;
    std::vector<FoldSpec> left;
    /// Local position of the strip object (the root part's left end).
    Vector3 position{0};
    /// Turn of the strip about z, degrees.
    float angle = 0;
};

/// A built strip, or the reason the description cannot be built.
struct StripBuild {
    std::unique_ptr<GameObject> strip;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Builds strips in the verified layout: parts are children of the strip, laid flat along x
/// from the root; each crease has a bend (with its axis and fold mark), a hinge started folded
/// at 180° and the hinge's touch collider; second folds nest under the first fold's collider.
/// Part meshes and palette materials come from the global asset library.
class StripBuilder {
public:
    /// Half the part thickness: bends sit at the parts' mid-plane.
    static constexpr float kMidPlane = -0.025f;
    /// Radius of a 180° fold (thickness 0.05 plus a 0.03 gap).
    static constexpr float kRadius = 0.04f;
    /// Top bound of a folded bend: half a turn of that radius, π · 0.04.
    static constexpr float kTop = 0.12566371f;
    /// Size of a hinge collider across and through the strip.
    static constexpr float kColliderWidth = 1.2f;
    static constexpr float kColliderDepth = 0.1f;

    /// An error text for a description that cannot be built, or empty.
    static std::string Check(const StripSpec& spec);
    /// A detached strip object tree (in no scene) built from `spec`.
    static StripBuild Build(const StripSpec& spec);
    /// The shift a hinge's unfold rolls out: the length beyond it, across a turned crease.
    static float ShiftFor(float lengthBeyond, float turn);
};

}  // namespace spool
