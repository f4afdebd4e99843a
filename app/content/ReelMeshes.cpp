#include "app/content/ReelMeshes.h"

#include <cmath>
#include <vector>

namespace spool {

namespace {

constexpr float kPi = 3.14159265f;

/// Adds a vertex and returns its index.
int AddVertex(Mesh& mesh, const Vector3& p, const Vector3& normal, const Vector2& uv) {
    mesh.vertices.push_back(p);
    mesh.normals.push_back(normal);
    mesh.uv.push_back(uv);
    return mesh.vertexCount() - 1;
}

/// Adds triangle a, b, c to `subMesh`, wound so that it faces along `facing` (the winding the
/// spool's meshes use: a triangle faces along (b − a) × (c − a)).
void AddTriangle(Mesh& mesh, int subMesh, int a, int b, int c, const Vector3& facing) {
    const Vector3 pa = mesh.vertices[size_t(a)], pb = mesh.vertices[size_t(b)], pc = mesh.vertices[size_t(c)];
    auto& triangles = mesh.subMeshes[size_t(subMesh)];
    if (glm::dot(glm::cross(pb - pa, pc - pa), facing) >= 0)
        triangles.insert(triangles.end(), {a, b, c});
    else
        triangles.insert(triangles.end(), {a, c, b});
}

/// A wall from each outline point at depth z0 back to z1, facing outwards from `centre`.
void AddWall(Mesh& mesh, int subMesh, const std::vector<Vector2>& outline, Vector2 centre, float z0,
             float z1) {
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vector2 p = outline[i], q = outline[i + 1];
        const Vector2 mid = (p + q) * 0.5f - centre;
        const Vector3 out = glm::length(mid) > 0 ? Vector3(glm::normalize(mid), 0) : Vector3(0, 0, 1);
        const int a = AddVertex(mesh, {p, z0}, out, {0.5f, 0});
        const int b = AddVertex(mesh, {q, z0}, out, {0.5f, 0});
        const int c = AddVertex(mesh, {p, z1}, out, {0.5f, 0});
        const int d = AddVertex(mesh, {q, z1}, out, {0.5f, 0});
        AddTriangle(mesh, subMesh, a, b, c, out);
        AddTriangle(mesh, subMesh, b, d, c, out);
    }
}

/// A convex outline filled as a fan from `centre` at depth z, facing the camera.
void AddFan(Mesh& mesh, int subMesh, const std::vector<Vector2>& outline, Vector2 centre, float z) {
    const Vector3 toCamera(0, 0, -1);
    const int hub = AddVertex(mesh, {centre, z}, toCamera, {0.5f, 0.5f});
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const int a = AddVertex(mesh, {outline[i], z}, toCamera, {0.5f, 0});
        const int b = AddVertex(mesh, {outline[i + 1], z}, toCamera, {0.5f, 0});
        AddTriangle(mesh, subMesh, hub, a, b, toCamera);
    }
}

}  // namespace

std::shared_ptr<Mesh> ReelMeshes::MakeTail() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kTailMeshName;
    mesh->subMeshes.resize(2);
    // The tape trails from the rim along the roll's clockwise tangent there.
    const Vector2 outwards = glm::normalize(Vector2(kTailDirectionX, kTailDirectionY));
    const Vector2 along(outwards.y, -outwards.x);
    const Vector2 across(-along.y, along.x);
    const float half = kTailWidth / 2;
    const float capStart = kTailReach - half;
    const Vector3 toCamera(0, 0, -1);
    const auto at = [&](float s, float t) { return along * s + across * (t + kTailOffset); };

    // The straight run, in a few steps so that the light varies smoothly along it.
    constexpr int kSteps = 4;
    for (int i = 0; i < kSteps; ++i) {
        const float s0 = -kTailTuck + (capStart + kTailTuck) * float(i) / kSteps;
        const float s1 = -kTailTuck + (capStart + kTailTuck) * float(i + 1) / kSteps;
        const int a = AddVertex(*mesh, {at(s0, -half), 0}, toCamera, {0, 0});
        const int b = AddVertex(*mesh, {at(s1, -half), 0}, toCamera, {0, 0});
        const int c = AddVertex(*mesh, {at(s0, half), 0}, toCamera, {0, 1});
        const int d = AddVertex(*mesh, {at(s1, half), 0}, toCamera, {0, 1});
        AddTriangle(*mesh, 0, a, b, c, toCamera);
        AddTriangle(*mesh, 0, b, d, c, toCamera);
    }
    // The rounded end: a fan whose rim is all edge (v = 0) and whose centre is the tape's middle.
    constexpr int kCapSegments = 12;
    std::vector<Vector2> outline;
    const int centre = AddVertex(*mesh, {at(capStart, 0), 0}, toCamera, {0, 0.5f});
    for (int i = 0; i <= kCapSegments; ++i) {
        const float a = -kPi / 2 + kPi * float(i) / kCapSegments;
        outline.push_back(at(capStart + half * std::cos(a), half * std::sin(a)));
    }
    for (int i = 0; i < kCapSegments; ++i) {
        const int a = AddVertex(*mesh, {outline[size_t(i)], 0}, toCamera, {0, 0});
        const int b = AddVertex(*mesh, {outline[size_t(i + 1)], 0}, toCamera, {0, 0});
        AddTriangle(*mesh, 0, centre, a, b, toCamera);
    }
    // The tape's thickness along both sides and round its end.
    std::vector<Vector2> rim = {at(-kTailTuck, -half)};
    rim.insert(rim.end(), outline.begin(), outline.end());
    rim.push_back(at(-kTailTuck, half));
    AddWall(*mesh, 1, rim, at(capStart - half, 0), 0, kTailThickness);
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> ReelMeshes::MakeMarker() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kMarkerMeshName;
    mesh->subMeshes.resize(2);
    // A tab over the flange's top: a rounded head above the rim, straight sides and a pointer
    // whose tip aims at the centre; the outline is the same shape grown by a thin border.
    const auto shape = [](float grow) {
        constexpr float kHalfWidth = 0.11f, kHead = kFlangeRadius + 0.01f, kShoulder = kFlangeRadius - 0.08f;
        constexpr float kTip = kFlangeRadius - 0.22f;
        constexpr int kHeadSegments = 10;
        const float r = kHalfWidth + grow;
        std::vector<Vector2> outline;
        for (int i = 0; i <= kHeadSegments; ++i) {
            const float a = kPi * float(i) / kHeadSegments;  // right to left over the top
            outline.push_back({r * std::cos(a), kHead + r * std::sin(a)});
        }
        outline.push_back({-r, kShoulder});
        outline.push_back({0, kTip - grow * 1.4f});
        outline.push_back({r, kShoulder});
        outline.push_back(outline.front());
        return outline;
    };
    const Vector2 centre(0, kFlangeRadius - 0.05f);
    AddFan(*mesh, 0, shape(0), centre, kMarkerDepth);
    AddFan(*mesh, 1, shape(0.045f), centre, kMarkerDepth + 0.008f);
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

void ReelMeshes::Register(AssetLibrary& library) {
    library.Add(MakeTail());
    library.Add(MakeMarker());
}

}  // namespace spool
