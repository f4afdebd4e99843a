// Queries keep the colliders' world shapes between calls; every change between two queries of
// one frame must reach the next query, whichever query it is.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/ColliderTable.h"

using namespace spool;
using namespace spool::testing;

namespace {

using Names = std::vector<std::string>;

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

/// Boxes on the x axis, all seen by the three probes below: A (x = 0), B under the parent P
/// (x = 2), C (x = 4). Off the path: D (y = 2) and the disabled E (x = 3). Far is an empty
/// object high above, the mesh M a quad facing the path from beside it. Two templates outside
/// the scene would stand on the path (x = 1): T as a child of Far, R as a root.
struct Row {
    BoxCollider* a;
    GameObject* parent;
    BoxCollider* b;
    BoxCollider* c;
    BoxCollider* d;
    BoxCollider* e;
    GameObject* far;
    MeshCollider* mesh;
    std::unique_ptr<GameObject> spare, spareRoot;
};

struct CacheCase {
    const char* name;
    std::function<void(Row&)> change;
    Names seen;  // by every probe, in any order
};

class QueryCacheTest : public PhysicsTest {
protected:
    Row Build() {
        Row row{};
        row.a = AddBox("A", {{0, 0, 0}});
        row.parent = GameObject::Create("P");
        row.b = AddBox("B", {{2, 0, 0}});
        row.b->transform()->SetParent(row.parent->transform());
        row.c = AddBox("C", {{4, 0, 0}});
        row.d = AddBox("D", {{2, 2, 0}});
        row.e = AddBox("E", {{3, 0, 0}, {}, Vector3(1), {}, Vector3(0.2f)});
        row.e->SetEnabled(false);
        row.far = GameObject::Create("Far");
        row.far->transform()->SetPosition({0, 10, 0});
        // Turned to face the path, and lifted beside it in its own plane.
        std::shared_ptr<Mesh> quad = Quad();
        for (Vector3& v : quad->vertices) v.y += 3;
        row.mesh = AddMesh("M", quad, {1, 0, 0}, {0, 90, 0});
        row.spare = Template("T", {1, -10, 0});
        row.spareRoot = Template("R", {1, 0, 0});
        return row;
    }

    /// A detached object with a unit box, its pose read while it is outside the scene.
    static std::unique_ptr<GameObject> Template(const char* name, const Vector3& position) {
        auto copy = GameObject::CreateDetached(name);
        copy->transform()->SetLocalPosition(position);
        (void)copy->AddComponent<BoxCollider>()->World();
        return copy;
    }

    /// What each of the three queries sees of the row (x from -1 to 5 around y = z = 0).
    std::vector<Names> Probe() {
        std::vector<Names> seen(3);
        for (const RaycastHit& h : Physics::RaycastAll(Ray({-5, 0, 0}, {1, 0, 0}), 10))
            seen[0].push_back(h.collider->gameObject()->name);
        for (const RaycastHit& h :
             Physics::BoxCastAll({-5, 0, 0}, Vector3(0.1f), {1, 0, 0}, math::Identity(), 10))
            seen[1].push_back(h.collider->gameObject()->name);
        for (Collider* c : Physics::OverlapBox({2, 0, 0}, {3, 0.2f, 0.2f}))
            seen[2].push_back(c->gameObject()->name);
        for (Names& names : seen) names = Sorted(names);
        return seen;
    }

    void ExpectEveryProbeSees(const Names& expected) {
        const std::vector<Names> seen = Probe();
        EXPECT_EQ(seen[0], Sorted(expected)) << "ray cast";
        EXPECT_EQ(seen[1], Sorted(expected)) << "box cast";
        EXPECT_EQ(seen[2], Sorted(expected)) << "box overlap";
    }
};

}  // namespace

TEST_F(QueryCacheTest, EveryChangeBetweenTwoQueriesReachesTheNextQuery) {
    // clang-format off
    const CacheCase kCases[] = {
        {"nothing changed", [](Row&) {}, {"A", "B", "C"}},
        {"a collider moved by its parent", [](Row& r) { r.parent->transform()->SetPosition({0, 10, 0}); },
         {"A", "C"}},
        {"a collider's parent turned", [](Row& r) { r.parent->transform()->RotateAround({0, 0, 0}, {0, 0, 1}, 90); },
         {"A", "C"}},
        {"a collider's parent scaled", [](Row& r) { r.parent->transform()->SetLocalScale({5, 1, 1}); },
         {"A", "C"}},
        {"a collider re-parented, keeping its local pose",
         [](Row& r) { r.b->transform()->SetParent(r.far->transform(), false); }, {"A", "C"}},
        {"a collider grown into the path", [](Row& r) { r.d->size = {1, 5, 1}; }, {"A", "B", "C", "D"}},
        {"a collider shrunk to a point beside the path", [](Row& r) { r.a->size = Vector3(0); r.a->center = {0, 1, 0}; },
         {"B", "C"}},
        {"a collider's centre moved onto the path", [](Row& r) { r.d->center = {0, -2, 0}; },
         {"A", "B", "C", "D"}},
        {"a collider disabled", [](Row& r) { r.c->SetEnabled(false); }, {"A", "B"}},
        {"a collider enabled", [](Row& r) { r.e->SetEnabled(true); }, {"A", "B", "C", "E"}},
        {"an object deactivated", [](Row& r) { r.a->gameObject()->SetActive(false); }, {"B", "C"}},
        {"a parent deactivated", [](Row& r) { r.parent->SetActive(false); }, {"A", "C"}},
        {"an object destroyed at once", [](Row& r) { DestroyImmediate(r.c->gameObject()); }, {"A", "B"}},
        {"a collider removed from its object", [](Row& r) { DestroyImmediate(r.b); }, {"A", "C"}},
        // A removal requested in the frame happens at its end; until then the collider is there.
        {"an object marked for removal", [](Row& r) { Destroy(r.c->gameObject()); }, {"A", "B", "C"}},
        {"a collider made", [](Row& r) { r.far->AddComponent<BoxCollider>(); r.far->transform()->SetPosition({1, 0, 0}); },
         {"A", "B", "C", "Far"}},
        {"a template with a collider joining the scene under an object",
         [](Row& r) { r.far->AddChild(std::move(r.spare)); }, {"A", "B", "C", "T"}},
        {"a template with a collider joining the scene as a root",
         [](Row& r) { Runtime::Current()->activeScene().AddRoot(std::move(r.spareRoot)); }, {"A", "B", "C", "R"}},
        {"a mesh written onto the path",
         [](Row& r) {
             for (Vector3& v : r.mesh->sharedMesh->vertices) v.y -= 3;
             r.mesh->sharedMesh->MarkChanged();
         },
         {"A", "B", "C", "M"}},
    };
    // clang-format on
    for (const CacheCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Row row = Build();
        ExpectEveryProbeSees({"A", "B", "C"});
        c.change(row);
        ExpectEveryProbeSees(c.seen);
        auto& roots = rt.activeScene().roots();
        while (!roots.empty()) DestroyImmediate(roots.back().get());
    }
}

TEST_F(QueryCacheTest, AMarkedRemovalIsGoneFromQueriesOnceTheFrameEnds) {
    Row row = Build();
    Destroy(row.b->gameObject());
    ExpectEveryProbeSees({"A", "B", "C"});
    Frames(1);
    ExpectEveryProbeSees({"A", "C"});
}

TEST_F(QueryCacheTest, QueriesRebuildTheTableOnlyWhenCollidersComeOrGo) {
    Row row = Build();
    Probe();
    const std::uint64_t built = ColliderTable::Current().rebuilds();
    Probe();
    Frames(1);  // a frame in which nothing moves
    Probe();
    EXPECT_EQ(ColliderTable::Current().rebuilds(), built);
    // A move is seen by the next query, which updates the moved entry in place.
    row.c->transform()->SetPosition({0, 20, 0});
    EXPECT_EQ(Probe()[0], (Names{"A", "B"}));
    row.d->size = {1, 5, 1};
    EXPECT_EQ(Probe()[0], (Names{"A", "B", "D"}));
    EXPECT_EQ(ColliderTable::Current().rebuilds(), built);
    // A collider switched off leaves the entries: they are gathered again, once.
    row.a->SetEnabled(false);
    EXPECT_EQ(Probe()[0], (Names{"B", "D"}));
    Probe();
    EXPECT_EQ(ColliderTable::Current().rebuilds(), built + 1);
}
