/*
 * Checks which box colliders a box overlap query returns, in what order, and that moves and size
 * changes reach the next query. A table covers single targets, each placed, queried and destroyed
 * in turn. The last test instead compares the names of the fields that colliders describe.
 */
#include "PhysicsTestSupport.h"

using namespace spool;
using namespace spool::testing;

namespace {

// The query box is given by half extents, but the target's BoxPose by full size: a default target
// spans -0.5 to 0.5.
struct OverlapCase {
    const char* name;
    BoxPose target;
    Vector3 center;
    Vector3 halfExtents;
    Vector3 euler;
    bool overlaps;
};

// Touching counts as overlap: a query centred at x = 1 starts at 0.5, just where the target ends.
// For the turned boxes, measure along the diagonal: the target's corner lies at 0.707, and the
// query's near face at 1.697 - 0.5 = 1.197 (clear) or 1.131 - 0.5 = 0.631 (overlapping).
const OverlapCase kOverlapCases[] = {
    {"inside", {}, {0.1f, 0, 0}, Vector3(0.1f), {}, true},
    {"around", {}, {0, 0, 0}, Vector3(3), {}, true},
    {"faces touching", {}, {1, 0, 0}, Vector3(0.5f), {}, true},
    {"just apart", {}, {1.01f, 0, 0}, Vector3(0.5f), {}, false},
    // The turned query box's bounds overlap the target's, but the box itself stays clear.
    {"turned box near a corner", {}, {1.2f, 1.2f, 0}, Vector3(0.5f), {0, 0, 45}, false},
    {"turned box reaching a corner", {}, {0.8f, 0.8f, 0}, Vector3(0.5f), {0, 0, 45}, true},
    {"scaled target reaches out", {{0, 0, 0}, {}, {5, 1, 1}}, {2.4f, 0, 0}, Vector3(0.1f), {}, true},
    {"scaled and turned target", {{0, 0, 0}, {0, 0, 90}, {5, 1, 1}}, {2.4f, 0, 0}, Vector3(0.1f), {}, false},
    {"scaled and turned target along its length",
     {{0, 0, 0}, {0, 0, 90}, {5, 1, 1}},
     {0, 2.4f, 0},
     Vector3(0.1f),
     {},
     true},
};

}  // namespace

TEST_F(PhysicsTest, OverlapBoxFindsBoxesThatShareAPoint) {
    for (const OverlapCase& c : kOverlapCases) {
        SCOPED_TRACE(c.name);
        BoxCollider* target = AddBox(c.name, c.target);
        auto found = Physics::OverlapBox(c.center, c.halfExtents, math::Euler(c.euler));
        EXPECT_EQ(found, c.overlaps ? std::vector<Collider*>{target} : std::vector<Collider*>{});
        // Targets share the origin, so one left behind would turn up in the next case's result.
        DestroyImmediate(target->gameObject());
    }
}

TEST_F(PhysicsTest, OverlapBoxListsCollidersInCreationOrderAndFollowsMovedObjects) {
    BoxCollider* a = AddBox("a", {{1, 0, 0}});
    BoxCollider* b = AddBox("b", {{-1, 0, 0}});
    BoxCollider* c = AddBox("c", {{0, 5, 0}});
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {2, 1, 1}), (std::vector<Collider*>{a, b}));
    c->transform()->SetPosition({0, 0.5f, 0});  // the cached world box follows the move
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {2, 1, 1}), (std::vector<Collider*>{a, b, c}));
    c->size = Vector3(0.1f);  // and a change of size
    // The small box spans y = 0.45 to 0.55, above the query's top at 0.4; with its old size it
    // would still be found.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {2, 0.4f, 1}), (std::vector<Collider*>{a, b}));
}

#include "platform/serialize/FieldCollector.h"

namespace {

// The collector fills entries through describe, so the names come out in the order the component
// describes them.
std::vector<std::string> FieldNames(Component& c) {
    std::vector<FieldCollector::Entry> entries;
    FieldCollector collector(entries);
    c.describe(collector);
    std::vector<std::string> names;
    for (const auto& e : entries) names.emplace_back(e.name);
    return names;
}

}  // namespace

TEST_F(PhysicsTest, CollidersDescribeTheFieldsSceneFilesSet) {
    BoxCollider* box = AddBox("box", {});
    MeshCollider* mesh = AddMesh("mesh", Quad(), {});
    EXPECT_EQ(FieldNames(*box), (std::vector<std::string>{"isTrigger", "center", "size"}));
    EXPECT_EQ(FieldNames(*mesh), (std::vector<std::string>{"isTrigger", "sharedMesh"}));
}
