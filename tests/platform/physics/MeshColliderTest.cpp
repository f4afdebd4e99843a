/*
 * Checks ray casts, box casts and box overlaps against mesh colliders, with distances, points and
 * normals worked out by hand. The tests build a two-triangle square with Quad, place it through
 * AddMesh and query it through the static Physics calls. A mesh gives at most one hit per cast
 * here, and edits to a shared mesh must show in the next query.
 */
#include <cmath>

#include "PhysicsTestSupport.h"

using namespace spool;
using namespace spool::testing;

namespace {

struct MeshRayCase {
    const char* name;
    Ray ray;
    bool hits;
    float distance;
    Vector3 point;
    Vector3 normal;
};

}  // namespace

TEST_F(PhysicsTest, RaysHitTheTrianglesOfATransformedMeshFromEitherSide) {
    // The quad turned to face +x at x = 3, stretched to 4 × 2 units (scale acts before the turn).
    MeshCollider* quad = AddMesh("quad", Quad(), {3, 0, 0}, {0, 90, 0}, {2, 1, 1});
    // The turn lays the stretched width along z, from -2 to 2, while y keeps -1 to 1; hence z =
    // 1.9 hits, while z = 2.1 and y = 1.1 miss. Normals face back against the ray.
    const MeshRayCase cases[] = {
        {"from the front", Ray({0, 0, 0}, {1, 0, 0}), true, 3, {3, 0, 0}, {-1, 0, 0}},
        {"from behind", Ray({6, 0.5f, 1}, {-1, 0, 0}), true, 3, {3, 0.5f, 1}, {1, 0, 0}},
        {"within the stretched width", Ray({0, 0, 1.9f}, {1, 0, 0}), true, 3, {3, 0, 1.9f}, {-1, 0, 0}},
        {"beyond the stretched width", Ray({0, 0, 2.1f}, {1, 0, 0}), false, 0, {}, {}},
        {"above the quad", Ray({0, 1.1f, 0}, {1, 0, 0}), false, 0, {}, {}},
        {"along the quad's plane", Ray({3, -5, 0}, {0, 1, 0}), false, 0, {}, {}},
        {"on the shared diagonal", Ray({0, 0.5f, -1}, {1, 0, 0}), true, 3, {3, 0.5f, -1}, {-1, 0, 0}},
    };
    for (const MeshRayCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto hits = Physics::RaycastAll(c.ray);
        // One hit is expected even on the diagonal, which belongs to both triangles. The assertion
        // also guards hits[0] below.
        ASSERT_EQ(hits.size(), c.hits ? 1u : 0u);
        if (!c.hits) continue;
        EXPECT_EQ(hits[0].collider, quad);
        EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f);
        EXPECT_VEC_NEAR(hits[0].point, c.point, 1e-4f);
        EXPECT_VEC_NEAR(hits[0].normal, c.normal, 1e-4f);
    }
}

TEST_F(PhysicsTest, AMeshColliderReportsItsNearestTriangle) {
    auto mesh = Quad();
    // A second square one unit further along +z.
    for (int i = 0; i < 4; ++i) mesh->vertices.push_back(mesh->vertices[i] + Vector3(0, 0, 1));
    // Indices 4 to 7 are the copied corners, so the squares at z = 0 and z = 1 sit in separate
    // submeshes. The nearest is 5 away from z = -5, but 4 away from z = 5.
    mesh->subMeshes.push_back({4, 5, 6, 4, 6, 7});
    MeshCollider* layered = AddMesh("layered", mesh, {0, 0, 0});
    auto hits = Physics::RaycastAll(Ray({0.3f, 0.2f, -5}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, layered);
    EXPECT_NEAR(hits[0].distance, 5, 1e-5f);
    auto fromBehind = Physics::RaycastAll(Ray({0.3f, 0.2f, 5}, {0, 0, -1}));
    ASSERT_EQ(fromBehind.size(), 1u);
    EXPECT_NEAR(fromBehind[0].distance, 4, 1e-5f);
}

TEST_F(PhysicsTest, BoxesCastAtAndOverlappingAMeshMeetItsTriangles) {
    MeshCollider* quad = AddMesh("quad", Quad(), {0, 0, 2});
    auto hits = Physics::BoxCastAll({0.5f, 0, -3}, Vector3(0.5f), {0, 0, 1}, math::Identity(), 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, quad);
    // The box's front face starts at z = -2.5, which is 4.5 short of the plane at z = 2.
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
    EXPECT_VEC_NEAR(hits[0].normal, Vector3(0, 0, -1), 1e-4f);
    EXPECT_VEC_NEAR(hits[0].point, Vector3(0.5f, 0, 2), 1e-4f);
    // Turned edge first, the box meets the plane with its edge.
    auto turned = Physics::BoxCastAll({0, 0, -3}, Vector3(0.5f), {0, 0, 1}, math::Euler(0, 45, 0), 10);
    ASSERT_EQ(turned.size(), 1u);
    // The leading edge is half a unit square's diagonal, about 0.707, ahead of the centre, which
    // leaves about 4.293.
    EXPECT_NEAR(turned[0].distance, 5 - std::sqrt(0.5f), 1e-4f);
    EXPECT_TRUE(Physics::BoxCastAll({2, 0, -3}, Vector3(0.5f), {0, 0, 1}, math::Identity(), 10).empty());

    EXPECT_EQ(Physics::OverlapBox({0.9f, 0.9f, 2.3f}, Vector3(0.4f)), std::vector<Collider*>{quad});
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 2.5f}, Vector3(0.4f)).empty());
    // A box straddling the plane overlaps even when its centre is off the triangles' bounds.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 1.8f}, Vector3(0.3f)), std::vector<Collider*>{quad});
}

TEST_F(PhysicsTest, AMeshColliderFollowsMeshChangesAndSkipsBrokenTriangles) {
    auto mesh = Quad();
    MeshCollider* collider = AddMesh("quad", mesh, {0, 0, 0});
    const Ray ray({0.5f, 0.5f, -5}, {0, 0, 1});
    // Querying before the edit matters: an answer kept from the old vertices would show below as 5
    // instead of 7.
    ASSERT_EQ(Physics::RaycastAll(ray).size(), 1u);
    for (Vector3& v : mesh->vertices) v.z = 2;
    mesh->MarkChanged();
    auto moved = Physics::RaycastAll(ray);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].distance, 7, 1e-5f);
    // Indices beyond the vertices (a half-written mesh) are ignored, not followed.
    mesh->SetTriangles({0, 1, 9, 0, 2, 3});
    mesh->MarkChanged();
    // Index 9 has no vertex among the four, so only triangle 0, 2, 3 remains; the next ray passes
    // through the half that is gone.
    EXPECT_EQ(collider->WorldTriangles().size(), 1u);
    EXPECT_TRUE(Physics::RaycastAll(Ray({0.5f, -0.5f, -5}, {0, 0, 1})).empty());
    collider->sharedMesh = nullptr;
    EXPECT_TRUE(Physics::RaycastAll(ray).empty());
    EXPECT_EQ(collider->bounds().size(), Vector3(0));
}
