#include "app/content/PartMeshes.h"

#include "app/content/ReelMeshes.h"

#include <cmath>

namespace spool {

namespace {

/// A grid of `cellsU` × `cellsV` quads spanning `u` and `v` from `origin`, appended to `mesh`
/// with its triangles in `subMesh`. Its face points along v × u (u × v points inwards).
void AddGrid(Mesh& mesh, int subMesh, Vector3 origin, Vector3 u, Vector3 v, int cellsU, int cellsV) {
    const int first = mesh.vertexCount();
    const Vector3 normal = math::Normalized(glm::cross(v, u));
    for (int i = 0; i <= cellsU; ++i) {
        for (int j = 0; j <= cellsV; ++j) {
            const float s = static_cast<float>(i) / static_cast<float>(cellsU);
            const float t = static_cast<float>(j) / static_cast<float>(cellsV);
            mesh.vertices.push_back(origin + u * s + v * t);
            mesh.normals.push_back(normal);
            mesh.uv.push_back({s, t});
        }
    }
    auto at = [&](int i, int j) { return first + i * (cellsV + 1) + j; };
    auto& triangles = mesh.subMeshes[static_cast<size_t>(subMesh)];
    for (int i = 0; i < cellsU; ++i) {
        for (int j = 0; j < cellsV; ++j) {
            triangles.insert(triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            triangles.insert(triangles.end(), {at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
    }
}

/// A closed box from `lo` to `hi` in `subMesh`, every face pointing outwards.
void AddBox(Mesh& mesh, int subMesh, Vector3 lo, Vector3 hi) {
    const Vector3 d = hi - lo;
    const Vector3 x{d.x, 0, 0}, y{0, d.y, 0}, z{0, 0, d.z};
    AddGrid(mesh, subMesh, lo, x, y, 1, 1);                  // −z: the top, towards the camera
    AddGrid(mesh, subMesh, {lo.x, lo.y, hi.z}, y, x, 1, 1);  // +z: on the board
    AddGrid(mesh, subMesh, lo, y, z, 1, 1);                  // −x
    AddGrid(mesh, subMesh, {hi.x, lo.y, lo.z}, z, y, 1, 1);  // +x
    AddGrid(mesh, subMesh, lo, z, x, 1, 1);                  // −y
    AddGrid(mesh, subMesh, {lo.x, hi.y, lo.z}, x, z, 1, 1);  // +y
}

}  // namespace

void PartMeshes::Register(AssetLibrary& library) {
    for (int length = kMinLength; length <= kMaxLength; ++length) library.Add(Make(length));
    // Parts with joins, rounded free ends or turned creases are made when a level names them.
    library.SetMaker<Mesh>(&PartMeshes::MakeNamed);
    library.Add(MakeFoldMark());
    library.Add(MakeTowerFrame());
    library.Add(MakeSpoolDisc());
    library.Add(MakeSpoolFlange());
    ReelMeshes::Register(library);
}

std::shared_ptr<Mesh> PartMeshes::MakeFoldMark() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "FoldMark";
    mesh->subMeshes.resize(1);
    // In the bend frame: x across the crease, y towards the camera, z along the crease. The
    // mark floats 0.03 above the face so that it is never hidden in it.
    AddGrid(*mesh, 0, {-0.02f, 0.055f, -0.5f}, {0.04f, 0, 0}, {0, 0, 1}, 1, 10);
    // The dashes run along the crease: u follows z, so that the dashed shader's stripes cut
    // the mark into dashes instead of into hairlines along it.
    for (Vector2& uv : mesh->uv) uv = {uv.y, uv.x};
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> PartMeshes::MakeTowerFrame() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kTowerMeshName;
    mesh->subMeshes.resize(1);
    const float s = kTowerHalfSpan, w = kTowerPostHalfWidth, h = kTowerHeight;
    const float beamTop = -h, beamBottom = -h + 2 * w * 0.6f;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            AddBox(*mesh, 0, {sx * s - w, sy * s - w, -h}, {sx * s + w, sy * s + w, 0});
    for (float side : {-1.0f, 1.0f}) {
        AddBox(*mesh, 0, {-s - w, side * s - w, beamTop}, {s + w, side * s + w, beamBottom});
        AddBox(*mesh, 0, {side * s - w, -s - w, beamTop}, {side * s + w, s + w, beamBottom});
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

namespace {

/// One wedge of a disc's face between two angles and two radii, at depth `z`, facing −z; a
/// wedge from the centre (r0 = 0) is a single triangle.
void AddWedge(Mesh& mesh, int subMesh, float a0, float a1, float r0, float r1, float z) {
    const int first = mesh.vertexCount();
    auto add = [&mesh, z](float r, float a) {
        mesh.vertices.push_back({r * std::cos(a), r * std::sin(a), z});
        mesh.normals.push_back({0, 0, -1});
        mesh.uv.push_back({0.5f + 0.5f * r * std::cos(a), 0.5f + 0.5f * r * std::sin(a)});
    };
    auto& triangles = mesh.subMeshes[static_cast<size_t>(subMesh)];
    // As in AddGrid: a triangle (p, p + v, p + u) faces along v × u, here tangent × radius = −z.
    if (r0 == 0) {
        add(0, a0), add(r1, a0), add(r1, a1);
        triangles.insert(triangles.end(), {first, first + 2, first + 1});
        return;
    }
    for (float r : {r0, r1})
        for (float a : {a0, a1}) add(r, a);
    triangles.insert(triangles.end(), {first, first + 1, first + 2, first + 1, first + 3, first + 2});
}

}  // namespace

std::shared_ptr<Mesh> PartMeshes::MakeSpoolDisc() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kSpoolMeshName;
    mesh->subMeshes.resize(2);
    constexpr float kPi = 3.14159265f, kFace = -0.2f, kBack = 0.2f;
    const float step = 2 * kPi / kSpoolWedges;
    const float ring = (1 - kSpoolHub) / kSpoolRings;
    for (int i = 0; i < kSpoolWedges; ++i) {
        const float a0 = i * step, a1 = (i + 1) * step;
        // The wound tape: rings whose normals lean alternately in and out, so the layers
        // catch the light differently; one wedge is the tape's loose end, which shows the turn.
        const int tapeSlot = i % kSpoolMarkEvery == 0 ? 1 : 0;
        for (int r = 0; r < kSpoolRings; ++r) {
            const int first = mesh->vertexCount();
            AddWedge(*mesh, tapeSlot, a0, a1, kSpoolHub + r * ring, kSpoolHub + (r + 1) * ring, kFace);
            const float lean = (r % 2 == 0 ? 0.06f : -0.06f);
            for (int v = first; v < mesh->vertexCount(); ++v) {
                const Vector3 p = mesh->vertices[static_cast<size_t>(v)];
                const Vector2 out = glm::length(Vector2(p.x, p.y)) > 0 ? glm::normalize(Vector2(p.x, p.y)) : Vector2(0);
                mesh->normals[static_cast<size_t>(v)] = math::Normalized(Vector3(out.x * lean, out.y * lean, -1));
            }
        }
        AddWedge(*mesh, 1, a0, a1, 0, kSpoolHub, kFace);
        // The back faces +z: the same wedge with its winding reversed.
        const int back = mesh->vertexCount();
        AddWedge(*mesh, 1, a1, a0, 0, 1, kBack);
        for (int v = back; v < mesh->vertexCount(); ++v) mesh->normals[static_cast<size_t>(v)] = {0, 0, 1};
        // The side of the wound tape, facing outwards, in the tape's colour.
        const Vector3 p0{std::cos(a0), std::sin(a0), 0}, p1{std::cos(a1), std::sin(a1), 0};
        const int rim = mesh->vertexCount();
        for (const Vector3& p : {p0, p1})
            for (float z : {kFace, kBack}) {
                mesh->vertices.push_back({p.x, p.y, z});
                mesh->normals.push_back(p);
                mesh->uv.push_back({0.5f, 0.5f});
            }
        mesh->subMeshes[0].insert(mesh->subMeshes[0].end(), {rim, rim + 2, rim + 1, rim + 2, rim + 3, rim + 1});
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> PartMeshes::MakeSpoolFlange() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kFlangeMeshName;
    mesh->subMeshes.resize(2);
    constexpr float kPi = 3.14159265f, kHub = 0.14f, kRim = 0.9f, kDepth = 0.12f;
    const float step = 2 * kPi / kSpoolWedges;
    for (int i = 0; i < kSpoolWedges; ++i) {
        const float a0 = i * step, a1 = (i + 1) * step;
        AddWedge(*mesh, 0, a0, a1, kHub, kRim, 0);
        AddWedge(*mesh, 1, a0, a1, kRim, 1, 0);
        AddWedge(*mesh, 1, a0, a1, 0, kHub, 0);
        // The flange's outer edge, facing outwards, so that the tilted view sees its thickness.
        const Vector3 p0{std::cos(a0), std::sin(a0), 0}, p1{std::cos(a1), std::sin(a1), 0};
        const int rim = mesh->vertexCount();
        for (const Vector3& p : {p0, p1})
            for (float z : {0.0f, kDepth}) {
                mesh->vertices.push_back({p.x, p.y, z});
                mesh->normals.push_back(p);
                mesh->uv.push_back({0.5f, 0.5f});
            }
        mesh->subMeshes[1].insert(mesh->subMeshes[1].end(), {rim, rim + 2, rim + 1, rim + 2, rim + 3, rim + 1});
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

void RegisterPartMeshes() {
    PartMeshes::Register(AssetLibrary::Global());
}

}  // namespace spool
