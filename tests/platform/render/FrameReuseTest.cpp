// A frame that would show exactly what the backend's image already shows is not drawn again;
// any change that reaches the pixels (a mesh, a material edited in place, a texture, a pose, the
// overlay, the view) is drawn on the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlaySource.h"
#include "platform/render/RenderSystem.h"

using namespace spool;

namespace {

/// Counts draws; keeps its image unless told it put work off.
class CountingBackend : public RenderBackend {
public:
    int draws = 0;
    int keeps = 0;
    bool putOff = false;
    bool keepsImage = true;
    const char* name() const override { return "counting"; }
    bool BeginFrame(int, int) override { return true; }
    void Draw(const RenderFrame&) override { ++draws; }
    void EndFrame() override {}
    bool ReadPixels(FramePixels&) override { return false; }
    // The two flags are separate so that a test can refuse reuse for a while (putOff) or for good
    // (keepsImage).
    bool CanReuseLastImage() const override { return keepsImage && !putOff; }
    void KeepLastImage() override { ++keeps; }
};

/// An overlay of one text that the test can change.
class TextOverlay : public OverlaySource {
public:
    std::string text = "12 moves";
    void BuildOverlay(Runtime&, int, int, std::vector<OverlayItem>& out) override {
        // The list is built anew on every call, so reuse has to depend on the items being equal,
        // not on the overlay staying silent.
        out.clear();
        OverlayItem item;
        item.kind = OverlayItem::Kind::Text;
        item.text = text;
        out.push_back(item);
    }
};

// The backend is declared before the system that takes its address, so it is built first and
// destroyed last.
struct FrameReuseTest : ::testing::Test {
    Runtime rt;
    CountingBackend backend;
    RenderSystem system{&backend};
    TextOverlay overlay;
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::shared_ptr<Material> material = std::make_shared<Material>();
    std::shared_ptr<Texture> texture = std::make_shared<Texture>();
    Light* light = nullptr;

    FrameReuseTest() {
        system.SetViewSource([](RenderView& v) {
            v = RenderView::LookingAt({0, 0, -10}, {0, 0, 1});
            return true;
        });
        system.AddOverlaySource(&overlay);
        mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        mesh->subMeshes.push_back({0, 1, 2});
        mesh->RecalculateBounds();
        material->mainTexture = texture;
        GameObject* go = GameObject::Create("Part");
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        renderer = go->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterials({material});
        light = GameObject::Create("Light")->AddComponent<Light>();
    }
    int DrawsOf(int frames) {
        // Counts draws, not frames: the difference tells how many of the frames run here reached
        // Draw. A still scene gives 0.
        const int before = backend.draws;
        for (int i = 0; i < frames; ++i) system.RenderNow(rt);
        return backend.draws - before;
    }
};

}  // namespace

TEST_F(FrameReuseTest, AStillSceneIsDrawnOnceAndEveryVisibleChangeIsDrawnAtOnce) {
    // The first frame has no earlier image to match and is drawn; the other four are kept.
    EXPECT_EQ(DrawsOf(5), 1);
    EXPECT_EQ(system.framesReused(), 4);
    EXPECT_EQ(backend.keeps, 4) << "the backend hears of every kept frame";
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Changes pile up and are not undone, so their order matters. Edits to the material and its
    // texture come before the renderer is given another material, and switching the renderer off
    // comes last, since after that the mesh is no longer drawn.
    const Change changes[] = {
        {"mesh rewritten",
         [&] {
             mesh->vertices[0].x = -0.4f;
             mesh->MarkChanged();
         }},
        {"object moved", [&] { renderer->transform()->SetPosition({0.1f, 0, 0}); }},
        {"material colour set in place", [&] { material->color = Color(1, 0, 0, 1); }},
        {"material float set", [&] { material->SetFloat("_Fill", 0.5f); }},
        {"texture scrolled", [&] { material->mainTextureOffset = {0.25f, 0}; }},
        {"texture pixels edited", [&] { texture->MarkChanged(); }},
        {"another material", [&] { renderer->SetSharedMaterials({std::make_shared<Material>("Unlit")}); }},
        {"overlay text", [&] { overlay.text = "11 moves"; }},
        {"light turned", [&] { light->transform()->SetRotation(math::Euler(50, 0, 0)); }},
        {"screen resized", [&] { system.SetScreenSize(300, 600); }},
        {"renderer switched off", [&] { renderer->SetEnabled(false); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_EQ(DrawsOf(1), 1) << "the change is drawn on its own frame";
        EXPECT_EQ(DrawsOf(3), 0) << "and then kept";
    }
}

TEST_F(FrameReuseTest, ACameraWobblingInItsLastBitsIsNotRedrawnButADriftIsOnceItAddsUp) {
    float fov = 40;
    // Replaces the fixture's view source. It captures fov by reference, so each frame reads the
    // value the loops below have set.
    system.SetViewSource([&](RenderView& v) {
        v = RenderView::LookingAt({0, 0, -10}, {0, 0, 1}, fov);
        return true;
    });
    EXPECT_EQ(DrawsOf(1), 1);
    for (int i = 0; i < 6; ++i) {  // an easing that never quite lands
        // The next float above 40 is about 0.000004 higher. Even turns use it and odd turns go
        // back to 40, so the camera differs every frame without drifting.
        fov = i % 2 ? 40.0f : std::nextafter(40.0f, 50.0f);
        EXPECT_EQ(DrawsOf(1), 0) << i;
    }
    int draws = 0;
    for (int i = 0; i < 100; ++i) {  // a slow zoom: a ten-thousandth of a degree per frame
        // A single step is too small to cause a draw, so the view has to be compared with the one
        // last drawn. Compared with the previous frame, the zoom would never be drawn however far
        // it went.
        fov += 0.0001f;
        draws += DrawsOf(1);
    }
    // The whole zoom covers about 0.01 degree in 100 frames, so ten draws mean one at least about
    // every 0.001 degree.
    EXPECT_GE(draws, 10) << "drawn whenever it moved about a fiftieth of a pixel since the last draw";
    EXPECT_LT(draws, 100);
    fov += 1;
    EXPECT_EQ(DrawsOf(1), 1);
}

TEST_F(FrameReuseTest, ABackendThatPutWorkOffOrKeepsNoImageDrawsEveryFrame) {
    backend.putOff = true;
    EXPECT_EQ(DrawsOf(3), 3);
    backend.putOff = false;
    EXPECT_EQ(DrawsOf(3), 1) << "the frame after the put-off one is drawn, then kept";
    backend.keepsImage = false;
    EXPECT_EQ(DrawsOf(3), 3);
    // Three put-off frames, one drawn after them and three without a kept image make 7. The two
    // kept frames are not counted.
    EXPECT_EQ(system.framesRendered(), 7);
}

TEST_F(FrameReuseTest, TheDrawListFollowsRenderersAddedRemovedReorderedAndDeactivated) {
    // Renders one frame and returns its meshes in draw order, so the comparisons check order as
    // well as content.
    const auto drawnMeshes = [&] {
        system.RenderNow(rt);
        std::vector<const Mesh*> out;
        for (const MeshDraw& d : system.lastFrame().meshes) out.push_back(d.mesh.get());
        return out;
    };
    const auto addPart = [&](Transform* parent) {
        GameObject* go = GameObject::Create("Other", parent);
        // A copy with the same shape but its own address, which is how the draw list tells the
        // parts apart.
        auto other = std::make_shared<Mesh>(*mesh);
        go->AddComponent<MeshFilter>()->SetSharedMesh(other);
        go->AddComponent<MeshRenderer>()->SetSharedMaterials({material});
        return go;
    };
    EXPECT_EQ(drawnMeshes(), (std::vector<const Mesh*>{mesh.get()}));
    GameObject* holder = GameObject::Create("Holder");
    GameObject* second = addPart(holder->transform());
    // A plain pointer used for comparing. The filter keeps the mesh alive until the holder is
    // destroyed, and it is not used after that.
    const Mesh* secondMesh = second->GetComponent<MeshFilter>()->sharedMesh().get();
    EXPECT_EQ(drawnMeshes(), (std::vector<const Mesh*>{mesh.get(), secondMesh})) << "added";
    // Draw order follows the hierarchy, so moving the holder to the front brings its child ahead
    // of the first part.
    holder->transform()->SetAsFirstSibling();
    EXPECT_EQ(drawnMeshes(), (std::vector<const Mesh*>{secondMesh, mesh.get()})) << "moved first among the roots";
    renderer->transform()->SetParent(holder->transform());
    renderer->transform()->SetAsFirstSibling();
    EXPECT_EQ(drawnMeshes(), (std::vector<const Mesh*>{mesh.get(), secondMesh})) << "re-parented and reordered";
    second->SetActive(false);
    EXPECT_EQ(drawnMeshes(), (std::vector<const Mesh*>{mesh.get()})) << "deactivated";
    second->SetActive(true);
    // Removes the component alone; its object stays under the holder. The second part was switched
    // on again just before, so the list is not empty for the wrong reason.
    DestroyImmediate(renderer);
    EXPECT_EQ(drawnMeshes(), (std::vector<const Mesh*>{secondMesh})) << "renderer removed";
    DestroyImmediate(holder);
    EXPECT_TRUE(drawnMeshes().empty()) << "object removed";
}
