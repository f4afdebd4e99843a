#include "Scripts/ReelBandMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace spool {

namespace {

constexpr float kTwoPi = 6.28318531f;
/// How far a layer's normals lean in or out: neighbouring layers of tape catch the light
/// differently, so the roll reads as wound tape.
constexpr float kLayerLean = 0.06f;
/// Layers of tape drawn across the whole face; a ring takes its share of them, at least one.
constexpr float kLayersAcrossFace = 6;

float AngleOf(const Vector3& p) {
    const float a = std::atan2(p.y, p.x);
    return a < 0 ? a + kTwoPi : a;
}

bool FacesCamera(const Mesh& mesh, int a, int b, int c) {
    for (int v : {a, b, c})
        if (size_t(v) >= mesh.normals.size() || mesh.normals[size_t(v)].z > -0.5f) return false;
    return true;
}

}  // namespace

ReelBandMesh::ReelBandMesh(const Mesh& roll) : base_(roll) {
    if (base_.subMeshes.empty()) return;
    std::vector<int> kept, face;
    const std::vector<int>& tape = roll.subMeshes[0];
    for (size_t i = 0; i + 2 < tape.size(); i += 3) {
        const int a = tape[i], b = tape[i + 1], c = tape[i + 2];
        auto& into = FacesCamera(roll, a, b, c) ? face : kept;
        into.insert(into.end(), {a, b, c});
    }
    if (face.empty()) return;
    base_.subMeshes[0] = std::move(kept);
    hub_ = std::numeric_limits<float>::max();
    edge_ = 0;
    std::set<long> angles;
    for (int v : face) {
        const Vector3& p = roll.vertices[size_t(v)];
        const float r = std::hypot(p.x, p.y);
        hub_ = std::min(hub_, r);
        edge_ = std::max(edge_, r);
        faceZ_ = p.z;
        angles.insert(std::lround(AngleOf(p) * 1e4f) % std::lround(kTwoPi * 1e4f));
    }
    wedges_ = int(angles.size());
    const float step = kTwoPi / float(wedges_);
    std::set<int> covered;
    for (size_t i = 0; i + 2 < face.size(); i += 3) {
        const Vector3 centre = (roll.vertices[size_t(face[i])] + roll.vertices[size_t(face[i + 1])] +
                                roll.vertices[size_t(face[i + 2])]) / 3.0f;
        covered.insert(std::min(int(AngleOf(centre) / step), wedges_ - 1));
    }
    faceWedges_.assign(covered.begin(), covered.end());
    // The rim's directions, once: a wind lays the rings again on every frame the roll grows.
    for (int w = 0; w <= wedges_; ++w) rim_.push_back({std::cos(float(w) * step), std::sin(float(w) * step)});
}

void ReelBandMesh::AddLayer(float r0, float r1, float lean, Mesh& out, std::vector<int>& triangles) const {
    const float unit = 1.0f / std::sqrt(lean * lean + 1.0f);  // the leaning normal's length is the same all round
    for (int wedge : faceWedges_) {
        const int first = out.vertexCount();
        for (float radius : {r0, r1})
            for (const Vector2& d : {rim_[size_t(wedge)], rim_[size_t(wedge + 1)]}) {
                out.vertices.push_back({radius * d.x, radius * d.y, faceZ_});
                out.normals.push_back(Vector3(d.x * lean, d.y * lean, -1) * unit);
                out.uv.push_back({0.5f + 0.5f * radius * d.x, 0.5f + 0.5f * radius * d.y});
            }
        // A triangle (p, p + along the rim, p + outwards) faces −z, as the roll's own do.
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first + 1, first + 3, first + 2});
    }
}

void ReelBandMesh::Build(const std::vector<Ring>& rings, Mesh& out) const {
    const std::uint64_t version = out.version;
    out.vertices = base_.vertices;
    out.normals = base_.normals;
    out.uv = base_.uv;
    out.subMeshes = base_.subMeshes;
    int layer = 0;
    for (const Ring& r : rings) {
        if (!(r.to > r.from) || r.subMesh < 0) continue;
        if (out.subMeshes.size() <= size_t(r.subMesh)) out.subMeshes.resize(size_t(r.subMesh) + 1);
        const float from = std::clamp(r.from, 0.0f, 1.0f), to = std::clamp(r.to, 0.0f, 1.0f);
        const int layers = std::max(1, int(std::ceil((to - from) * kLayersAcrossFace - 1e-3f)));
        for (int i = 0; i < layers; ++i, ++layer) {
            const float r0 = hub_ + (edge_ - hub_) * (from + (to - from) * float(i) / float(layers));
            const float r1 = hub_ + (edge_ - hub_) * (from + (to - from) * float(i + 1) / float(layers));
            AddLayer(r0, r1, layer % 2 == 0 ? kLayerLean : -kLayerLean, out, out.subMeshes[size_t(r.subMesh)]);
        }
    }
    out.bounds = base_.bounds;
    out.version = version;
    out.MarkChanged();
}

}  // namespace spool
