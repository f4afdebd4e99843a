// Which mesh renderers the view sees is worked out again only after something it depends on
// changed; every such change shows in the very next frame's draw list, both ways.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

using namespace spool;

namespace {

/// A small triangle round the origin of its object.
std::shared_ptr<Mesh> Triangle(float x = 0) {
    // Every call makes a new mesh, so the part's mesh and the other object's differ as pointers.
    // An x offset shifts the vertices while the object stays where it is.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{x - 0.5f, -0.5f, 0}, {x + 0.5f, 0.5f, 0}, {x + 0.5f, -0.5f, 0}};
    mesh->subMeshes.push_back({0, 1, 2});
    mesh->RecalculateBounds();
    return mesh;
}

// Members are built in the order declared: the runtime before any object is created, the holder
// before its child, and the part before its components.
struct CullingTest : ::testing::Test {
    Runtime rt;
    // No backend is needed, since the tests read the draw list from lastFrame() and not an image.
    RenderSystem system{nullptr};
    RenderView view = RenderView::LookingAt({0, 0, -10}, {0, 0, 1});
    GameObject* holder = GameObject::Create("Holder");
    GameObject* part = GameObject::Create("Part", holder->transform());
    MeshFilter* filter = part->AddComponent<MeshFilter>();
    MeshRenderer* renderer = part->AddComponent<MeshRenderer>();
    GameObject* other = GameObject::Create("Other");  // always in view

    CullingTest() {
        // Copies the fixture's view whenever the system asks, so a test changes the camera by
        // writing to view.
        system.SetViewSource([this](RenderView& v) {
            v = view;
            return true;
        });
        filter->SetSharedMesh(Triangle());
        renderer->SetSharedMaterials({std::make_shared<Material>()});
        other->AddComponent<MeshFilter>()->SetSharedMesh(Triangle());
        other->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
    }
    /// Whether the part is drawn in the next frame; while it is active its visibility flag
    /// must say the same (an inactive one keeps the flag it had).
    bool PartDrawn() {
        system.RenderNow(rt);
        bool drawn = false;
        // Looks for the mesh the filter holds now, because some changes swap it for another.
        for (const MeshDraw& d : system.lastFrame().meshes) drawn = drawn || d.mesh == filter->sharedMesh();
        if (part->activeInHierarchy()) {
            EXPECT_EQ(drawn, renderer->isVisible());
        }
        return drawn;
    }
};

}  // namespace

TEST_F(CullingTest, EveryChangeThatMovesAMeshIntoOrOutOfViewShowsOnTheNextFrame) {
    constexpr float kAway = 500;  // far to the side of the view
    const struct {
        const char* change;
        // show must undo hide completely: the cases run one after another on the same scene, and
        // the next one starts by requiring that the part is drawn.
        std::function<void()> hide, show;
    } changes[] = {
        {"the part moves",
         [&] {
             part->transform()->SetLocalPosition({kAway, 0, 0});
         },
         [&] {
             part->transform()->SetLocalPosition({3, 0, 0});
         }},
        {"its parent moves",
         [&] {
             holder->transform()->SetPosition({kAway, 0, 0});
         },
         [&] {
             holder->transform()->SetPosition({0, 0, 0});
         }},
        {"its mesh is rewritten",
         [&] {
             // The mesh object stays the same, so the filter sees no new pointer. The new vertices
             // come first, then the bounds worked out from them, then the mark that tells of the
             // change.
             filter->sharedMesh()->vertices = Triangle(kAway)->vertices;
             filter->sharedMesh()->RecalculateBounds();
             filter->sharedMesh()->MarkChanged();
         },
         [&] {
             filter->sharedMesh()->vertices = Triangle()->vertices;
             filter->sharedMesh()->RecalculateBounds();
             filter->sharedMesh()->MarkChanged();
         }},
        {"the filter takes another mesh", [&] { filter->SetSharedMesh(Triangle(kAway)); },
         [&] { filter->SetSharedMesh(Triangle()); }},
        {"the filter loses its mesh", [&] { filter->SetSharedMesh(nullptr); },
         [&] { filter->SetMesh(Triangle()); }},
        {"the renderer is switched", [&] { renderer->SetEnabled(false); },
         [&] { renderer->SetEnabled(true); }},
        {"the object is switched", [&] { part->SetActive(false); }, [&] { part->SetActive(true); }},
        {"its parent is switched", [&] { holder->SetActive(false); }, [&] { holder->SetActive(true); }},
        {"the view turns away",
         [&] {
             // This direction is about 79 degrees off the z axis, while the part lies about 17
             // degrees off it as seen from the camera.
             view = RenderView::LookingAt({0, 0, -10}, {1, 0, 0.2f});
         },
         [&] {
             view = RenderView::LookingAt({0, 0, -10}, {0, 0, 1});
         }},
        {"the view narrows", [&] { view.fieldOfView = 5; }, [&] { view.fieldOfView = 60; }},
        {"the screen narrows", [&] { system.SetScreenSize(100, 1000); },
         [&] { system.SetScreenSize(1000, 1000); }},
        {"the far clip comes nearer", [&] { view.farClip = 5; }, [&] { view.farClip = 1000; }},
    };
    system.SetScreenSize(1000, 1000);
    part->transform()->SetLocalPosition({3, 0, 0});  // in view, a little off the middle
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(PartDrawn());
        c.hide();
        EXPECT_FALSE(PartDrawn()) << "hidden on the frame of the change";
        // Nothing changes before this frame, so it checks the result that was kept rather than
        // worked out again.
        EXPECT_FALSE(PartDrawn()) << "and it stays hidden";
        c.show();
        EXPECT_TRUE(PartDrawn()) << "shown again on the frame of the change";
        EXPECT_TRUE(PartDrawn());
        EXPECT_EQ(system.lastFrame().meshes.size(), 2u) << "and the other mesh with it";
    }
}
