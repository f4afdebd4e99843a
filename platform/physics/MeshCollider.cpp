/*
 * Keeps a mesh's triangles in world space and answers ray casts, box sweeps and box overlaps by
 * testing them one after another. Each query goes through WorldTriangles, which has Rebuild redo
 * triangles and bounds together once the transform or mesh differs from what the cache was made
 * from. The cache is mutable state behind const methods, so even a const query may write to it.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/serialize/Fields.h"

namespace spool {

const std::vector<Triangle>& MeshCollider::WorldTriangles() const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const Mesh* mesh = sharedMesh.get();
    // The vertex count catches added or removed vertices even if the version stayed the same;
    // edits in place show only through the version.
    const bool same =
        cacheValid_ && m == cachedMatrix_ && mesh == cachedMesh_ &&
        (!mesh || (mesh->version == cachedVersion_ && mesh->vertices.size() == cachedVertexCount_));
    if (!same) Rebuild(m);
    return triangles_;
}

void MeshCollider::Rebuild(const Matrix4x4& m) const {
    const Mesh* mesh = sharedMesh.get();
    cacheValid_ = true;
    cachedMatrix_ = m;
    cachedMesh_ = mesh;
    triangles_.clear();
    // This zero-size box at the object's position stays when there is no mesh or no usable
    // triangle.
    bounds_ = Bounds(math::MultiplyPoint(m, Vector3(0)), Vector3(0));
    if (!mesh) return;
    cachedVersion_ = mesh->version;
    cachedVertexCount_ = mesh->vertices.size();
    const auto& v = mesh->vertices;
    const int count = static_cast<int>(v.size());
    bool first = true;
    // Leftover indices at a list's end are ignored: 7 indices give two triangles.
    for (const auto& list : mesh->subMeshes) {
        // Indices outside the vertex array (a half-written mesh) are skipped, never followed.
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const int a = list[i], b = list[i + 1], c = list[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            Triangle t{math::MultiplyPoint(m, v[a]), math::MultiplyPoint(m, v[b]),
                       math::MultiplyPoint(m, v[c])};
            // The first triangle replaces the placeholder box, which would otherwise stretch the
            // bounds to the object's position.
            if (first) {
                bounds_ = Bounds(t.a, Vector3(0));
                first = false;
            }
            bounds_.Encapsulate(t.a);
            bounds_.Encapsulate(t.b);
            bounds_.Encapsulate(t.c);
            triangles_.push_back(t);
        }
    }
}

void MeshCollider::describe(Fields& f) {
    Collider::describe(f);
    f("sharedMesh", sharedMesh);
}

Bounds MeshCollider::bounds() const {
    // Called only to bring bounds_ up to date.
    WorldTriangles();
    return bounds_;
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, physics::ShapeHit& hit) const {
    bool found = false;
    physics::ShapeHit candidate;
    for (const Triangle& t : WorldTriangles()) {
        // The nearest distance so far becomes the reach for later triangles, and on a tie the
        // earlier triangle stays.
        if (physics::RayTriangle(ray, found ? hit.distance : maxDistance, t, candidate) &&
            (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

bool MeshCollider::SweepBox(const OrientedBox& box, const Vector3& direction, float maxDistance,
                            physics::ShapeHit& hit) const {
    const std::vector<Triangle>& tris = WorldTriangles();
    // Only triangles whose bounds meet the swept bounds of the box can be hit.
    Bounds swept = box.WorldBounds();
    // An infinite reach has no finite swept box (zero times infinity is not a number), so then
    // every triangle gets the exact test.
    const bool bounded = std::isfinite(maxDistance);
    if (bounded) {
        Bounds end = swept;
        end.center += direction * maxDistance;
        swept.Encapsulate(end);
    }
    bool found = false;
    physics::ShapeHit candidate;
    for (const Triangle& t : tris) {
        Bounds tb(t.a, Vector3(0));
        tb.Encapsulate(t.b);
        tb.Encapsulate(t.c);
        if (bounded && !physics::BoundsOverlap(swept, tb)) continue;
        if (physics::SweepBox(box, direction, found ? hit.distance : maxDistance, t, candidate) &&
            (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

bool MeshCollider::OverlapsBox(const OrientedBox& box) const {
    const Bounds bb = box.WorldBounds();
    for (const Triangle& t : WorldTriangles()) {
        Bounds tb(t.a, Vector3(0));
        tb.Encapsulate(t.b);
        tb.Encapsulate(t.c);
        // The cheap bounds test spares most distant triangles the exact one, and a single touching
        // triangle settles the answer.
        if (physics::BoundsOverlap(bb, tb) && physics::Overlaps(box, t)) return true;
    }
    return false;
}

}  // namespace spool
