#pragma once
// A world box turned about z only, kept in the few numbers its sweeps read.
#include "platform/physics/OrientedBox.h"

namespace spool {

/// A world box whose third axis is ±z and whose first two lie in the xy plane: the strips'
/// colliders on a board and the casts that look for them. Between two such boxes every edge
/// axis is parallel to a face axis and a third of the products in each test are by zero, so
/// their sweeps leave both out. Built from an OrientedBox only when that holds exactly.
struct PlanarBox {
    Vector3 center{0};
    Vector3 halfExtents{0};
    float axisX[2] = {1, 0};   ///< x of the first and second axis
    float axisY[2] = {0, 1};   ///< y of the first and second axis
    float zSign = 1;           ///< the third axis is (0, 0, zSign)
    bool worldAligned = true;  ///< the axes are exactly x, y and z

    /// Whether `box` (finite, its third axis exactly ±z) is such a box; fills `out` when it is.
    static bool From(const OrientedBox& box, PlanarBox& out);
    /// The same box in the general form, to the bit.
    OrientedBox ToOrientedBox() const;
    /// Axis i (0..2) in world space.
    Vector3 axis(int i) const { return i < 2 ? Vector3(axisX[i], axisY[i], 0) : Vector3(0, 0, zSign); }
};

}  // namespace spool
