/*
 * Checks how renderers, lights, sprites, particle bursts and cameras turn into the contents of a
 * RenderFrame. The fixture holds one Runtime and one frame; objects come from GameObject::Create,
 * which is handed no runtime, and are then found by collecting from rt. Draws are tested either by
 * calling FrameCollector::Collect on a frame whose view is already set, or through a RenderSystem
 * that gets its view from a source or a camera. Collecting fills the frame and updates isVisible
 * on the renderers, so a change to the scene shows only after another collection.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/DebugLines.h"
#include "platform/render/FrameCollector.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace spool;

namespace {

// Three corners are enough to span the unit cube, so the bounds are 1 by 1 by 1 about the origin
// and expected results can be worked out by hand. Each sub-mesh reuses the same triangle, as only
// their number matters here.
std::shared_ptr<Mesh> UnitCubeCorners(int subMeshes) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < subMeshes; ++i) mesh->subMeshes.push_back({0, 1, 2});
    mesh->RecalculateBounds();
    return mesh;
}

struct RenderComponentsTest : ::testing::Test {
    Runtime rt;
    RenderFrame frame;

    // The view stands at z = -10 and faces +z, so an object at the origin is 10 units ahead.
    RenderComponentsTest() {
        frame.width = 400;
        frame.height = 400;
        frame.view = RenderView::LookingAt({0, 0, -10}, {0, 0, 1});
    }

    // Sub-mesh and slot counts are set separately so that a test can make them differ. Each slot
    // gets a Material of its own, which lets draws be told apart by pointer.
    MeshRenderer* Renderer(const char* name, Vector3 position, int subMeshes = 1, int slots = 1) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->SetSharedMesh(UnitCubeCorners(subMeshes));
        auto* r = go->AddComponent<MeshRenderer>();
        std::vector<std::shared_ptr<Material>> materials;
        for (int i = 0; i < slots; ++i) materials.push_back(std::make_shared<Material>());
        r->SetSharedMaterials(materials);
        return r;
    }
};

}  // namespace

// The mesh is centred on its origin, so turning and scaling leave the centre at the object's
// position. Scale applies before rotation: 1 by 1 by 1 becomes 2 by 4 by 2, and the quarter turn
// about z then swaps x and y to give 4 by 2 by 2.
TEST_F(RenderComponentsTest, BoundsFollowTheObjectsTransform) {
    MeshRenderer* r = Renderer("A", {1, 2, 3});
    r->transform()->SetLocalScale({2, 4, 2});
    r->transform()->SetRotation(math::Euler(0, 0, 90));
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-4);
    EXPECT_NEAR(b.center.y, 2, 1e-4);
    EXPECT_NEAR(b.size().x, 4, 1e-4);  // the y extent of 4 now lies along x
    EXPECT_NEAR(b.size().y, 2, 1e-4);
    EXPECT_NEAR(b.size().z, 2, 1e-4);
}

// Guards against bounds kept from an earlier read going stale. Each case starts from new objects,
// with the unchanged centre at the parent's (1, 0, 0). Moving the child to local (1, 5, 0)
// therefore gives (2, 5, 0), and a mesh spanning 0 to 2, centred on (1, 1, 1), gives (2, 1, 1).
// Without a mesh the bounds shrink to a point at the object's position.
TEST_F(RenderComponentsTest, BoundsReadAgainAfterEachChangeFollowIt) {
    struct Case {
        const char* name;
        std::function<void(MeshRenderer*, GameObject* parent)> change;
        Vector3 center, size;
    };
    const Case cases[] = {
        {"nothing changed", [](MeshRenderer*, GameObject*) {}, {1, 0, 0}, {1, 1, 1}},
        {"own object moved", [](MeshRenderer* r, GameObject*) { r->transform()->SetLocalPosition({1, 5, 0}); },
         {2, 5, 0}, {1, 1, 1}},
        {"parent moved", [](MeshRenderer*, GameObject* p) { p->transform()->SetPosition({0, -3, 0}); }, {0, -3, 0},
         {1, 1, 1}},
        {"parent scaled", [](MeshRenderer*, GameObject* p) { p->transform()->SetLocalScale({3, 1, 1}); }, {1, 0, 0},
         {3, 1, 1}},
        {"mesh's vertices rewritten",
         [](MeshRenderer* r, GameObject*) {
             // Edits the same Mesh object in place, so the mesh pointer stays equal and comparing
             // pointers alone would miss the change.
             Mesh* mesh = r->drawnMesh();
             for (Vector3& v : mesh->vertices) v *= 4.0f;
             mesh->RecalculateBounds();
         },
         {1, 0, 0}, {4, 4, 4}},
        {"another mesh given", [](MeshRenderer* r, GameObject*) {
             auto other = std::make_shared<Mesh>();
             other->vertices = {{0, 0, 0}, {2, 2, 2}};
             other->RecalculateBounds();
             r->GetComponent<MeshFilter>()->SetSharedMesh(other);
         },
         {2, 1, 1}, {2, 2, 2}},
        {"mesh taken away", [](MeshRenderer* r, GameObject*) { r->GetComponent<MeshFilter>()->SetSharedMesh(nullptr); },
         {1, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition({1, 0, 0});
        MeshRenderer* r = Renderer("A", {0, 0, 0});
        // With false the local position (0, 0, 0) is kept, which puts the child at the parent's
        // (1, 0, 0) rather than leaving it at the world origin.
        r->transform()->SetParent(parent->transform(), false);
        (void)r->bounds();  // worked out and kept before the change
        c.change(r, parent);
        const Bounds b = r->bounds();
        EXPECT_NEAR(glm::length(b.center - c.center), 0, 1e-4) << b.center.x << " " << b.center.y << " " << b.center.z;
        EXPECT_NEAR(glm::length(b.size() - c.size), 0, 1e-4) << b.size().x << " " << b.size().y << " " << b.size().z;
        DestroyImmediate(parent);
    }
}

// Besides the object straight ahead, the cases are one behind the view, one far to the side, one
// 2010 units ahead and so too distant, and one off centre yet still in view. Each renderer has a
// single sub-mesh, so the number of draws has to equal the number of visible renderers, here 2.
TEST_F(RenderComponentsTest, RenderersOutsideTheViewAreNotVisibleNorDrawn) {
    struct Case {
        Vector3 position;
        bool visible;
    };
    const Case cases[] = {{{0, 0, 0}, true},
                          {{0, 0, -20}, false},
                          {{50, 0, 0}, false},
                          {{0, 0, 2000}, false},
                          {{3, 3, 0}, true}};
    std::vector<MeshRenderer*> renderers;
    for (const Case& c : cases) renderers.push_back(Renderer("R", c.position));
    FrameCollector::Collect(rt, frame);
    int drawn = 0;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        EXPECT_EQ(renderers[i]->isVisible(), cases[i].visible) << "case " << i;
        drawn += cases[i].visible;
    }
    EXPECT_EQ(int(frame.meshes.size()), drawn);
}

// The first collection sets isVisible to true, so the later false shows that collecting also
// clears the flag of a renderer it skips. Disabling the component and deactivating its object are
// tried on separate renderers; were either still drawn, the mesh list would not be empty.
TEST_F(RenderComponentsTest, DisabledRenderersAndInactiveObjectsAreSkipped) {
    MeshRenderer* off = Renderer("Off", {0, 0, 0});
    MeshRenderer* hidden = Renderer("Hidden", {0, 0, 0});
    FrameCollector::Collect(rt, frame);
    EXPECT_TRUE(off->isVisible());
    off->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    FrameCollector::Collect(rt, frame);
    EXPECT_FALSE(off->isVisible());
    EXPECT_TRUE(frame.meshes.empty());
}

// Three sub-meshes with two slots take slots 0, 1 and 1: an index past the last slot falls back to
// the last one.
TEST_F(RenderComponentsTest, EachSubMeshDrawsWithItsSlotAndSurplusSubMeshesUseTheLastSlot) {
    MeshRenderer* r = Renderer("Strip", {0, 0, 0}, 3, 2);
    r->shadowCastingMode = ShadowCastingMode::Off;
    FrameCollector::Collect(rt, frame);
    ASSERT_EQ(frame.meshes.size(), 3u);
    EXPECT_EQ(frame.meshes[0].material, r->sharedMaterials()[0].get());
    EXPECT_EQ(frame.meshes[1].material, r->sharedMaterials()[1].get());
    EXPECT_EQ(frame.meshes[2].material, r->sharedMaterials()[1].get());
    EXPECT_FALSE(frame.meshes[0].castShadows);
}

// Collects repeatedly into the same frame and compares it with a collection into an empty one, so
// that anything wrongly carried over shows up. The changes add up from step to step. The draw
// count goes 4, 6, 6, 6, 6, 4, 6, 3, since A has two sub-meshes, B one and then three, and C one.
TEST_F(RenderComponentsTest, AFrameCollectedOverTheLastOneHoldsWhatAFreshCollectionHolds) {
    MeshRenderer* a = Renderer("A", {0, 0, 0}, 2, 2);
    MeshRenderer* b = Renderer("B", {1, 0, 0});
    MeshRenderer* c = Renderer("C", {-1, 0, 0});
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a mesh swapped", [&] { b->GetComponent<MeshFilter>()->SetSharedMesh(UnitCubeCorners(3)); }},
        {"a renderer moved", [&] { c->transform()->SetPosition({-2, 1, 0}); }},
        {"a shadow setting", [&] { a->shadowCastingMode = ShadowCastingMode::Off; }},
        {"a material swapped", [&] { c->SetSharedMaterial(std::make_shared<Material>()); }},
        {"a renderer switched off", [&] { a->SetEnabled(false); }},
        {"it is back", [&] { a->SetEnabled(true); }},
        {"a renderer out of view", [&] { b->transform()->SetPosition({80, 0, 0}); }},
    };
    FrameCollector::Collect(rt, frame);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        FrameCollector::Collect(rt, frame);
        // The new frame needs the same view before it is collected, as visibility and depth are
        // worked out from it.
        RenderFrame fresh;
        fresh.width = frame.width;
        fresh.height = frame.height;
        fresh.view = frame.view;
        FrameCollector::Collect(rt, fresh);
        // An assert, because the loop below indexes both lists by the size of one.
        ASSERT_EQ(frame.meshes.size(), fresh.meshes.size());
        for (std::size_t i = 0; i < fresh.meshes.size(); ++i) {
            const MeshDraw& kept = frame.meshes[i];
            const MeshDraw& made = fresh.meshes[i];
            EXPECT_EQ(kept.mesh, made.mesh) << i;
            EXPECT_EQ(kept.subMesh, made.subMesh) << i;
            EXPECT_EQ(kept.material, made.material) << i;
            EXPECT_EQ(kept.localToWorld, made.localToWorld) << i;
            EXPECT_EQ(kept.castShadows, made.castShadows) << i;
            EXPECT_EQ(kept.depth, made.depth) << i;
        }
    }
}

// The inactive light is created first, so simply taking the first light found would pick the wrong
// one. A quarter turn about x swings the forward axis from +z to -y, hence the expected y of -1.
TEST_F(RenderComponentsTest, TheFirstActiveLightLightsTheFrameAlongItsForwardAxis) {
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Light>();
    off->SetActive(false);
    auto* light = GameObject::Create("Sun")->AddComponent<Light>();
    light->intensity = 0.8f;
    light->transform()->SetRotation(math::Euler(90, 0, 0));
    FrameCollector::Collect(rt, frame);
    ASSERT_TRUE(frame.light.present);
    EXPECT_NEAR(frame.light.direction.y, -1, 1e-4);
    EXPECT_FLOAT_EQ(frame.light.intensity, 0.8f);
}

// The second renderer is left without a sprite and must add nothing; the sorting order of 3 shows
// that the one draw comes from the first.
TEST_F(RenderComponentsTest, SpritesWithoutATextureAreNotDrawn) {
    auto* withSprite = GameObject::Create("S")->AddComponent<SpriteRenderer>();
    withSprite->sprite = Sprite::Create(Texture::Solid(4, 4, Color::White()));
    withSprite->sortingOrder = 3;
    GameObject::Create("Empty")->AddComponent<SpriteRenderer>();
    FrameCollector::Collect(rt, frame);
    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(frame.sprites[0].sortingOrder, 3);
}

// Play places the particles at the pose the object has at that moment, so the position is set
// before it. With a start speed of 0, gravity alone moves them. After 0.25 of 0.5 seconds half the
// life is gone and alpha is at 0.5; the second quarter reaches the lifetime exactly and ends the
// burst. Stop ends a burst early, and playCount counts both Play calls.
TEST_F(RenderComponentsTest, ABurstStartsAtTheCurrentPoseFallsFadesAndEnds) {
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->burstCount = 12;
    burst->lifetime = 0.5f;
    burst->startSpeed = 0;
    burst->gravity = 10;
    burst->transform()->SetPosition({1, 2, 3});
    EXPECT_FALSE(burst->isPlaying());
    burst->Play();
    ASSERT_TRUE(burst->isPlaying());
    ASSERT_EQ(burst->particles().size(), 12u);
    EXPECT_EQ(burst->particles()[5].position, Vector3(1, 2, 3));
    burst->Simulate(0.25f);
    EXPECT_LT(burst->particles()[0].position.y, 2.0f);
    EXPECT_NEAR(burst->particles()[0].color.a, 0.5f, 1e-4);
    burst->Simulate(0.25f);
    EXPECT_FALSE(burst->isPlaying());
    burst->Play();
    burst->Stop();
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_EQ(burst->playCount(), 2);
}

// Neither system is given a seed here, so the test relies on both starting out with the same one.
// Gravity is 0 because falling would tilt the velocities out of the cone. For a unit vector, y is
// the cosine of its angle from up, so at most 30 degrees means y is at least about 0.866.
TEST_F(RenderComponentsTest, BurstsWithTheSameSeedRepeatExactlyAndFollowTheSpreadCone) {
    auto make = [](const char* name) {
        auto* p = GameObject::Create(name)->AddComponent<ParticleSystem>();
        p->spreadAngle = 30;
        p->gravity = 0;
        p->Play();
        p->Simulate(0.1f);
        return p;
    };
    ParticleSystem* a = make("A");
    ParticleSystem* b = make("B");
    for (std::size_t i = 0; i < a->particles().size(); ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        Vector3 d = math::Normalized(a->particles()[i].velocity);
        EXPECT_GE(d.y, std::cos(30 * math::kDeg2Rad) - 1e-4) << i;  // inside the cone about up
    }
}

// Follows one burst and one debug line through whole runtime steps. The line is put into the frame
// and then dropped from the global list, so it lasts for one frame. Four steps of 1/60 s make
// about 0.067 s, past the lifetime of 0.05 s; three would land right on it, where rounding
// decides.
TEST_F(RenderComponentsTest, TheRenderSystemSimulatesBurstsAndClearsDebugLinesEveryFrame) {
    NullRenderBackend null;
    RenderSystem system(&null);
    // The source fills in the view and returns whether there is one; when it returns false, no
    // meshes are collected.
    system.SetViewSource([](RenderView& v) {
        v = RenderView::LookingAt({0, 0, -10}, {0, 0, 1});
        return true;
    });
    rt.AddSystem(&system);
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->lifetime = 0.05f;
    burst->Play();
    DebugLines::AddLine({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(DebugLines::lines().empty());  // off unless asked
    DebugLines::SetEnabled(true);
    DebugLines::AddLine({0, 0, 0}, {1, 0, 0}, Color(1, 0, 0));
    rt.Step(1.0f / 60);
    EXPECT_EQ(system.lastFrame().lines.size(), 1u);
    EXPECT_EQ(system.lastFrame().particles.size(), std::size_t(burst->burstCount));
    EXPECT_TRUE(DebugLines::lines().empty());
    rt.Step(1.0f / 60);
    rt.Step(1.0f / 60);
    rt.Step(1.0f / 60);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_EQ(system.framesRendered(), 4);
    // The switch is global and would otherwise stay on for later tests.
    DebugLines::SetEnabled(false);
    // rt belongs to the fixture and outlives the local system, so the system has to be taken out
    // before it goes out of scope.
    rt.RemoveSystem(&system);
}

// The renderer stands where other tests see it, so only the missing view explains the empty frame.
// Capturing then has to return false and name the path in its message.
TEST_F(RenderComponentsTest, WithoutACameraNothingIsCollectedAndCapturingWithoutPixelsFailsCleanly) {
    NullRenderBackend null;
    RenderSystem system(&null);
    system.SetViewSource([](RenderView&) { return false; });
    Renderer("A", {0, 0, 0});
    system.RenderNow(rt);
    EXPECT_TRUE(system.lastFrame().meshes.empty());
    std::string error;
    EXPECT_FALSE(system.CaptureFrame("/tmp/none.png", error));
    EXPECT_NE(error.find("/tmp/none.png"), std::string::npos);
}

// No view source is set, so the system looks for a camera itself. The camera stays at the origin
// between the objects at z = 5 and z = -5, and the half turn about y swaps which of them is in
// front.
TEST_F(RenderComponentsTest, ByDefaultTheMainCameraDecidesWhatIsVisible) {
    NullRenderBackend null;
    RenderSystem system(&null);
    MeshRenderer* ahead = Renderer("Ahead", {0, 0, 5});
    MeshRenderer* behind = Renderer("Behind", {0, 0, -5});
    system.RenderNow(rt);
    EXPECT_TRUE(system.lastFrame().meshes.empty());  // no main camera yet
    GameObject* eye = GameObject::Create("Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>()->fieldOfView = 40;
    system.RenderNow(rt);
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FLOAT_EQ(system.lastFrame().view.fieldOfView, 40);
    eye->transform()->SetRotation(math::Euler(0, 180, 0));  // turn round
    system.RenderNow(rt);
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_TRUE(behind->isVisible());
}
