#pragma once
// What a light's depth map was drawn from.
#include <cstdint>
#include <vector>

#include "platform/math/Geometry.h"

namespace spool {

/// One shadow caster as drawn into the depth map: its mesh contents (a mesh cache revision),
/// sub-mesh and transform, and the world box they fill (where its shadow can fall follows).
struct ShadowCaster {
    std::uint64_t revision = 0;
    int subMesh = 0;
    Matrix4x4 localToWorld{1.0f};
    Vector3 boxCenter{0};
    Vector3 boxExtents{0};
    bool operator==(const ShadowCaster&) const = default;
};

/// Everything the depth map depends on. A frame with the same contents as the last drawn map
/// would draw the same depths, so the map is kept instead.
struct ShadowContents {
    Vector3 lightDirection{0};
    Vector3 areaCenter{0};
    Vector3 areaExtents{0};
    std::vector<ShadowCaster> casters;
    bool operator==(const ShadowContents&) const = default;
};

}  // namespace spool
