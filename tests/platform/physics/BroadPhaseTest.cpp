// Queries look only at colliders near them; they must still find exactly what a test of every
// collider finds, in the same order, with the same points, through moves, switches and resizes.
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerContacts.h"

using namespace spool;
using namespace spool::testing;

namespace {

/// The plain definition of each query: every queryable collider in creation order, its bounds
/// tested, then its own exact shape test, hits sorted by distance keeping creation order.
struct EveryCollider {
    static std::vector<Collider*> Queryable() {
        std::vector<Collider*> out;
        for (Collider* c : PhysicsWorld::colliders())
            if (c->isQueryable()) out.push_back(c);
        return out;
    }
    static void Sort(std::vector<RaycastHit>& hits) {
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    }
    static std::vector<RaycastHit> BoxCast(const Vector3& centre, const Vector3& half, const Vector3& direction,
                                           const Quaternion& turn, float distance) {
        const Vector3 dir = math::Normalized(direction);
        const OrientedBox box = OrientedBox::FromPose(centre, half, turn);
        Bounds swept = box.WorldBounds();
        Bounds end = swept;
        end.center += dir * distance;
        swept.Encapsulate(end);
        std::vector<RaycastHit> hits;
        for (Collider* c : Queryable()) {
            physics::ShapeHit s;
            if (physics::BoundsOverlap(swept, c->bounds()) && c->SweepBox(box, dir, distance, s))
                hits.push_back({c, s.point, s.normal, s.distance});
        }
        Sort(hits);
        return hits;
    }
    static std::vector<RaycastHit> Ray(const spool::Ray& ray, float distance) {
        std::vector<RaycastHit> hits;
        for (Collider* c : Queryable()) {
            float entry = 0;
            physics::ShapeHit s;
            if (c->bounds().IntersectRay(ray, entry) && entry <= distance && c->Raycast(ray, distance, s))
                hits.push_back({c, s.point, s.normal, s.distance});
        }
        Sort(hits);
        return hits;
    }
    static std::vector<Collider*> Overlap(const Vector3& centre, const Vector3& half, const Quaternion& turn) {
        const OrientedBox box = OrientedBox::FromPose(centre, half, turn);
        std::vector<Collider*> found;
        for (Collider* c : Queryable())
            if (physics::BoundsOverlap(box.WorldBounds(), c->bounds()) && c->OverlapsBox(box)) found.push_back(c);
        return found;
    }
};

std::string Describe(const RaycastHit& h) {
    std::ostringstream out;
    out << h.collider->gameObject()->name << " at " << h.distance << " (" << h.point.x << ", " << h.point.y << ", "
        << h.point.z << ") normal (" << h.normal.x << ", " << h.normal.y << ", " << h.normal.z << ")";
    return out.str();
}

void ExpectSameHits(const std::vector<RaycastHit>& got, const std::vector<RaycastHit>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Bit for bit: both read the same world shapes and run the same shape tests.
        const bool same = got[i].collider == want[i].collider && got[i].distance == want[i].distance &&
                          got[i].point == want[i].point && got[i].normal == want[i].normal;
        EXPECT_TRUE(same) << "hit " << i << ": " << Describe(got[i]) << " vs " << Describe(want[i]);
    }
}

/// A random level: clusters of small boxes (hinges and parts), some turned in the plane or
/// freely, some under moving parents, a few huge, flat or empty ones, triggers, disabled and
/// inactive ones, and two mesh colliders.
class RandomLevel {
public:
    RandomLevel(std::mt19937& rng, int count) : rng_(rng) {
        std::uniform_real_distribution<float> unit(0, 1);
        for (int p = 0; p < 4; ++p) {
            GameObject* parent = GameObject::Create("Parent" + std::to_string(p));
            parent->transform()->SetPosition(Point(20));
            parents_.push_back(parent->transform());
        }
        for (int i = 0; i < count; ++i) {
            const std::string name = "Box" + std::to_string(i);
            BoxCollider* box = AddBox(name, unit(rng) < 0.8f ? 12.0f : 60.0f);
            if (unit(rng) < 0.25f) box->transform()->SetParent(parents_[i % parents_.size()], unit(rng) < 0.5f);
            if (unit(rng) < 0.1f) box->isTrigger = true;
            if (unit(rng) < 0.05f) box->SetEnabled(false);
            if (unit(rng) < 0.03f) box->gameObject()->SetActive(false);
            boxes_.push_back(box);
        }
        // The edge cases every level has: a board far larger than the rest, a box of no size,
        // a flat one and a far-away one.
        boxes_[0]->size = {400, 300, 0.2f};
        boxes_[1]->size = Vector3(0);
        boxes_[2]->size = {3, 0, 2};
        boxes_[3]->transform()->SetPosition({5000, -3000, 10});
        for (int m = 0; m < 2; ++m) {
            GameObject* go = GameObject::Create("Mesh" + std::to_string(m));
            go->transform()->SetPosition(Point(10));
            go->transform()->SetEulerAngles({0, float(m) * 60, 0});
            auto* mesh = go->AddComponent<MeshCollider>();
            mesh->sharedMesh = std::make_shared<Mesh>();
            mesh->sharedMesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
            mesh->sharedMesh->SetTriangles({0, 1, 2, 0, 2, 3});
            meshes_.push_back(mesh);
        }
    }

    /// Moves, turns, resizes, switches and re-parents a random few; every collider may be
    /// picked, and some changes come straight after a query of the same frame.
    void Change(int changes) {
        std::uniform_int_distribution<std::size_t> pick(0, boxes_.size() - 1);
        std::uniform_int_distribution<int> kind(0, 8);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int k = 0; k < changes; ++k) {
            BoxCollider* box = boxes_[pick(rng_)];
            Transform* t = box->transform();
            switch (kind(rng_)) {
                case 0: t->SetPosition(Point(14)); break;
                case 1: t->Translate(Point(0.5f), Space::World); break;
                case 2: t->Rotate({0, 0, 90 * unit(rng_)}); break;
                case 3: box->size = {3 * unit(rng_), 2 * unit(rng_), unit(rng_) < 0.2f ? 0 : 0.3f}; break;
                case 4: box->center = Point(1); break;
                case 5: box->SetEnabled(!box->enabled()); break;
                case 6: box->gameObject()->SetActive(!box->gameObject()->activeSelf()); break;
                case 7: parents_[pick(rng_) % parents_.size()]->Translate(Point(1), Space::World); break;
                default: t->SetLocalScale({1 + unit(rng_), 1, 1}); break;
            }
        }
        if (unit(rng_) < 0.3f) {
            MeshCollider* mesh = meshes_[pick(rng_) % meshes_.size()];
            for (Vector3& v : mesh->sharedMesh->vertices) v += Point(0.5f);
            mesh->sharedMesh->MarkChanged();
        }
    }

    /// A point in the level's area, spread `spread` around the middle.
    Vector3 Point(float spread) {
        std::uniform_real_distribution<float> d(-spread, spread);
        return {d(rng_), d(rng_), d(rng_) * 0.2f};
    }
    /// Somewhere a cast should start: often inside a collider.
    Vector3 Start() {
        std::uniform_real_distribution<float> unit(0, 1);
        if (unit(rng_) < 0.4f) {
            std::uniform_int_distribution<std::size_t> pick(0, boxes_.size() - 1);
            return boxes_[pick(rng_)]->bounds().center;
        }
        return Point(16);
    }
    Quaternion Turn() {
        std::uniform_real_distribution<float> unit(0, 1);
        if (unit(rng_) < 0.5f) return math::Identity();
        return math::Euler({360 * unit(rng_), 360 * unit(rng_), 360 * unit(rng_)});
    }

    const std::vector<BoxCollider*>& boxes() const { return boxes_; }

private:
    BoxCollider* AddBox(const std::string& name, float spread) {
        std::uniform_real_distribution<float> unit(0, 1);
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(Point(spread));
        const float r = unit(rng_);
        go->transform()->SetEulerAngles(r < 0.5f   ? Vector3(0)
                                        : r < 0.8f ? Vector3(0, 0, 360 * unit(rng_))
                                                   : Vector3(360 * unit(rng_), 360 * unit(rng_), 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {0.3f + 3 * unit(rng_), 0.3f + 1.2f * unit(rng_), 0.1f + 0.4f * unit(rng_)};
        return box;
    }

    std::mt19937& rng_;
    std::vector<Transform*> parents_;
    std::vector<BoxCollider*> boxes_;
    std::vector<MeshCollider*> meshes_;
};

}  // namespace

namespace {

class BroadPhaseTest : public PhysicsTest {
protected:
    /// Runs a batch of each query kind and compares it with the plain definition.
    void CompareQueries(RandomLevel& level, std::mt19937& rng) {
        std::uniform_real_distribution<float> unit(0, 1);
        for (int q = 0; q < 12; ++q) {
            const Vector3 start = level.Start();
            const Vector3 half = {0.05f + 8 * unit(rng) * unit(rng), 0.05f + 4 * unit(rng), 0.05f + unit(rng)};
            const Vector3 direction = level.Point(1) + Vector3(0.01f, 0, 0);
            const Quaternion turn = level.Turn();
            const float distance = unit(rng) < 0.1f ? Physics::kInfinity : 20 * unit(rng);
            {
                SCOPED_TRACE("box cast " + std::to_string(q));
                ExpectSameHits(Physics::BoxCastAll(start, half, direction, turn, distance),
                               EveryCollider::BoxCast(start, half, direction, turn, std::min(distance, 1e18f)));
            }
            {
                SCOPED_TRACE("ray cast " + std::to_string(q));
                const Ray ray(start - direction * 5.0f, direction);
                ExpectSameHits(Physics::RaycastAll(ray, distance), EveryCollider::Ray(ray, distance));
            }
            {
                SCOPED_TRACE("box overlap " + std::to_string(q));
                EXPECT_EQ(Physics::OverlapBox(start, half, turn), EveryCollider::Overlap(start, half, turn));
            }
        }
    }

    /// After a physics step, each pair with a trigger is in contact exactly when the two
    /// (on different objects) touch.
    void CompareContacts() {
        TriggerContacts::Step();
        const std::vector<Collider*> all = EveryCollider::Queryable();
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                Collider* a = all[i];
                Collider* b = all[j];
                const bool paired = (a->isTrigger || b->isTrigger) && a->gameObject() != b->gameObject();
                EXPECT_EQ(TriggerContacts::InContact(*a, *b), paired && Collider::Touch(*a, *b))
                    << a->gameObject()->name << " and " << b->gameObject()->name;
            }
    }
};

}  // namespace

TEST_F(BroadPhaseTest, QueriesFindExactlyWhatTestingEveryColliderFinds) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("level seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        RandomLevel level(rng, 40 + int(seed) * 50);
        CompareQueries(level, rng);
        CompareContacts();
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE("after change round " + std::to_string(round));
            // Few changes keep the index refitting in place; many make it rebuild.
            level.Change(round % 5 == 4 ? 200 : 1 + round % 4);
            CompareQueries(level, rng);
            if (round % 6 == 0) CompareContacts();
            if (HasFailure()) return;  // one broken scene says enough
        }
        auto& roots = rt.activeScene().roots();
        while (!roots.empty()) DestroyImmediate(roots.back().get());
    }
}
