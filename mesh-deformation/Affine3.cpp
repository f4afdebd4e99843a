/*
 * Packs the upper rows of a 4×4 matrix into twelve row-major floats and multiplies points by them.
 */
#include "mesh-deformation/Affine3.h"

namespace spool {

Affine3 Affine3::From(const Matrix4x4& matrix) {
    Affine3 a;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) a.m[row * 4 + col] = matrix[col][row];  // glm is column-major
    return a;
}

bool Affine3::IsIdentity() const {
    static const Affine3 identity;
    // Exact comparison: a NaN entry makes this false, while −0 still equals 0.
    for (int i = 0; i < 12; ++i)
        if (m[i] != identity.m[i]) return false;
    return true;
}

Vector3 Affine3::Apply(const Vector3& p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

}  // namespace spool
