#pragma once
// Small meshes for renderer tests.
#include <memory>

#include "platform/render/Mesh.h"

namespace spool::testing {

/// A w × h rectangle in the x-y plane centred on the origin, facing −z, uv 0..1.
inline std::shared_ptr<Mesh> QuadMesh(float w, float h) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
    mesh->normals.assign(4, Vector3(0, 0, -1));
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    mesh->RecalculateBounds();
    return mesh;
}

/// A unit cube centred on the origin with a flat normal per face.
inline std::shared_ptr<Mesh> CubeMesh() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<int> triangles;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n(0), u(0), v(0);
            n[axis] = side;
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            const int base = mesh->vertexCount();
            for (Vector2 c : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
                mesh->vertices.push_back(n * 0.5f + u * (c.x * 0.5f) + v * (c.y * 0.5f));
                mesh->normals.push_back(n);
                mesh->uv.push_back((c + 1.0f) * 0.5f);
            }
            triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace spool::testing
