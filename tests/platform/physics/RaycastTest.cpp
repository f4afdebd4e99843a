/*
 * Checks ray, box cast and overlap queries against box colliders. One test walks a table that
 * pairs a posed box and a ray with the expected hit, adding the box, casting, comparing and
 * removing it before the next row. The others build small scenes by hand to fix the order of hits,
 * what a query leaves out and what malformed arguments give. Expected values follow from the box
 * geometry, so changing a pose means changing its distance, point and normal too.
 */
#include <cmath>

#include "PhysicsTestSupport.h"

using namespace spool;
using namespace spool::testing;

namespace {

struct RayCase {
    const char* name;
    // In the offset row, position (1, 0, 0) plus centre (0, 2, 0) puts the box at (1, 2, 0), and
    // size 2 along z puts its near face at z = -1, 4 from the ray's start.
    BoxPose box;
    Ray ray;
    float maxDistance;
    bool hits;
    // Read only when hits is true, like point and normal. A ray that starts inside expects
    // distance 0, its own origin as the point and a normal facing back along the ray.
    float distance;
    Vector3 point;
    Vector3 normal;
};

// Half of this is how far a unit box turned 45 degrees reaches along z. It stays above the table
// because initialisation within a file follows the order of definition.
const float kRoot2 = std::sqrt(2.0f);

// Boxes seen from in front (−z) unless the case says otherwise.
// clang-format off
const RayCase kRayCases[] = {
    {"unit box head on", {{0, 0, 0}}, Ray({0, 0, -5}, {0, 0, 1}), 100, true, 4.5f, {0, 0, -0.5f}, {0, 0, -1}},
    {"scaled box", {{0, 0, 0}, {0, 0, 0}, {2, 4, 6}}, Ray({0, 0, -5}, {0, 0, 1}), 100, true, 2, {0, 0, -3}, {0, 0, -1}},
    {"offset centre and size", {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 2, 0}, {1, 1, 2}}, Ray({1, 2, -5}, {0, 0, 1}),
     100, true, 4, {1, 2, -1}, {0, 0, -1}},
    {"box turned 45 about y shows a slanted face", {{0, 0, 0}, {0, 45, 0}}, Ray({0.2f, 0, -5}, {0, 0, 1}), 100,
     true, 5.2f - kRoot2 / 2, {0.2f, 0, 0.2f - kRoot2 / 2}, {1 / kRoot2, 0, -1 / kRoot2}},
    {"box turned 90 about z and scaled shows its long side", {{0, 0, 0}, {0, 0, 90}, {4, 1, 1}},
     Ray({-5, 1.5f, 0}, {1, 0, 0}), 100, true, 4.5f, {-0.5f, 1.5f, 0}, {-1, 0, 0}},
    {"turned and scaled box is missed beside it", {{0, 0, 0}, {0, 0, 90}, {4, 1, 1}}, Ray({-5, 2.5f, 0}, {1, 0, 0}),
     100, false, 0, {}, {}},
    {"ray beside the box", {{0, 0, 0}}, Ray({0.6f, 0, -5}, {0, 0, 1}), 100, false, 0, {}, {}},
    {"ray grazing a face counts", {{0, 0, 0}}, Ray({0.5f, 0, -5}, {0, 0, 1}), 100, true, 4.5f, {0.5f, 0, -0.5f},
     {0, 0, -1}},
    {"ray pointing away", {{0, 0, 0}}, Ray({0, 0, -5}, {0, 0, -1}), 100, false, 0, {}, {}},
    {"box beyond the maximum distance", {{0, 0, 0}}, Ray({0, 0, -5}, {0, 0, 1}), 4.4f, false, 0, {}, {}},
    {"ray starting inside", {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}}, Ray({0.2f, 0.1f, 0}, {0, 0, 1}), 100, true, 0,
     {0.2f, 0.1f, 0}, {0, 0, -1}},
    {"oblique ray into a tilted box", {{0, 0, 3}, {30, 0, 0}}, Ray({0, 0, 0}, {0, 0, 1}), 100, true,
     3 - 0.5f / std::cos(30 * math::kDeg2Rad), {0, 0, 3 - 0.5f / std::cos(30 * math::kDeg2Rad)},
     {0, std::sin(30 * math::kDeg2Rad), -std::cos(30 * math::kDeg2Rad)}},
};
// clang-format on

}  // namespace

TEST_F(PhysicsTest, RaysMeetRotatedAndScaledBoxesAtTheirSurface) {
    for (const RayCase& c : kRayCases) {
        SCOPED_TRACE(c.name);
        BoxCollider* box = AddBox(c.name, c.box);
        std::vector<RaycastHit> hits = Physics::RaycastAll(c.ray, c.maxDistance);
        ASSERT_EQ(hits.size(), c.hits ? 1u : 0u);
        if (c.hits) {
            EXPECT_EQ(hits[0].collider, box);
            EXPECT_EQ(hits[0].transform(), box->transform());
            EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f);
            EXPECT_VEC_NEAR(hits[0].point, c.point, 1e-4f);
            EXPECT_VEC_NEAR(hits[0].normal, c.normal, 1e-4f);
        }
        // Most rows put their box at the origin, so one left behind would add hits to the next
        // row.
        DestroyImmediate(box->gameObject());
    }
}

TEST_F(PhysicsTest, RaycastAllReportsNearestFirstAndTiesInCreationOrder) {
    // Created first yet expected last, so creation order alone cannot pass. From z = -10 the near
    // faces lie at 7.5 (near), 11.5 (both ties) and 15.5 (far).
    BoxCollider* far = AddBox("far", {{0, 0, 6}});
    BoxCollider* tieA = AddBox("tieA", {{0, 0, 2}});
    BoxCollider* near = AddBox("near", {{0, 0, -2}});
    BoxCollider* tieB = AddBox("tieB", {{0.2f, 0, 2}});
    auto hits = Physics::RaycastAll(Ray({0, 0, -10}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, tieA);
    EXPECT_EQ(hits[2].collider, tieB);
    EXPECT_EQ(hits[3].collider, far);
    RaycastHit first;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), first));
    EXPECT_EQ(first.collider, near);
}

TEST_F(PhysicsTest, QueriesSkipDisabledColliderInactiveObjectsAndTemplatesButIncludeTriggers) {
    BoxCollider* disabled = AddBox("disabled", {{0, 0, 0}});
    disabled->SetEnabled(false);
    BoxCollider* inactiveChild = AddBox("child", {{0, 0, 2}});
    GameObject* parent = GameObject::Create("parent");
    inactiveChild->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    auto detached = GameObject::CreateDetached("template");
    detached->AddComponent<BoxCollider>();
    detached->transform()->SetPosition({0, 0, 4});
    BoxCollider* trigger = AddBox("trigger", {{0, 0, 6}}, true);

    const Ray ray({0, 0, -10}, {0, 0, 1});
    auto hits = Physics::RaycastAll(ray);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(Physics::BoxCastAll({0, 0, -10}, Vector3(0.5f), {0, 0, 1}).size(), 1u);
    // The box spans z = -2 to 8 and so covers all four colliders; the three others are missing
    // because of their state, not their place.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 3}, Vector3(5)), (std::vector<Collider*>{trigger}));

    disabled->SetEnabled(true);
    parent->SetActive(true);
    // The template is still left out, hence three and not four.
    EXPECT_EQ(Physics::RaycastAll(ray).size(), 3u);
}

TEST_F(PhysicsTest, BadQueryArgumentsFindNothingInsteadOfFailing) {
    // Every query below would find this box if its bad argument were a good one.
    AddBox("box", {{0, 0, 0}});
    const float nan = std::nanf("");
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 0})).empty());
    EXPECT_TRUE(Physics::RaycastAll(Ray({nan, 0, -5}, {0, 0, 1})).empty());
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 1}), -1).empty());
    EXPECT_TRUE(Physics::BoxCastAll({0, 0, -5}, Vector3(0.5f), {0, 0, 0}).empty());
    EXPECT_TRUE(Physics::BoxCastAll({0, 0, -5}, Vector3(nan), {0, 0, 1}).empty());
    EXPECT_TRUE(Physics::BoxCastAll({0, 0, -5}, Vector3(0.5f), {0, 0, 1}, math::Identity(), nan).empty());
    EXPECT_TRUE(Physics::OverlapBox({nan, 0, 0}, Vector3(1)).empty());
    // Negative half extents mean the same box as positive ones.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, Vector3(-0.2f)).size(), 1u);
}
