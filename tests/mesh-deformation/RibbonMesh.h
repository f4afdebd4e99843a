#pragma once
// The flat strip mesh that the deformation tests and benchmarks deform. Plain geometry with no
// test framework behind it, so that the desktop and the browser benchmarks build it as well.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace spool::testing {

/// A flat ribbon along +x named `name`: `segments` quads from x = 0 to `length`, y from −0.5 to
/// 0.5, z = 0, two vertices across.
inline std::shared_ptr<Mesh> MakeRibbon(float length, int segments, const std::string& name = "Ribbon") {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    std::vector<int> triangles;
    for (int i = 0; i <= segments; ++i) {
        const float x = length * static_cast<float>(i) / static_cast<float>(segments);
        mesh->vertices.push_back({x, -0.5f, 0.0f});
        mesh->vertices.push_back({x, 0.5f, 0.0f});
        if (i == segments) continue;
        const int v = 2 * i;
        triangles.insert(triangles.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
    }
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace spool::testing
