#pragma once
// An affine transform as the three rows of a 3×4 matrix: what kernels multiply points by.
#include "platform/math/Math.h"

namespace spool {

/// Row-major 3×4 affine matrix; p' = R·p + t with R = m[0..2], m[4..6], m[8..10] and t = m[3],
/// m[7], m[11]. The bottom row of the 4×4 form is taken to be (0, 0, 0, 1).
struct Affine3 {
    float m[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    /// The upper three rows of a 4×4 matrix.
    static Affine3 From(const Matrix4x4& matrix);
    /// Whether this is exactly the identity.
    bool IsIdentity() const;
    /// Applies the transform to one point.
    Vector3 Apply(const Vector3& p) const;
};

}  // namespace spool
