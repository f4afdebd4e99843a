// The page presents a frame only when it shows something new: drawn anew, or after the canvas
// lost its image to a resize.
#include <gtest/gtest.h>

#include <functional>

#include "platform/backend/web/WebFrameStep.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/platform/render/KeepingBackend.h"

using namespace spool;
using spool::testing::KeepingBackend;

namespace {


// Members are built in this order: the backend exists before the render system that takes its
// address, and the part is created once the runtime is there.
struct WebFrameStepTest : ::testing::Test {
    Runtime rt;
    KeepingBackend backend;
    RenderSystem render{&backend};
    WebFrameStep step;
    GameObject* part = GameObject::Create("Part");

    WebFrameStepTest() {
        rt.AddSystem(&render);
        // The view is the same on every frame, so at rest nothing in the picture changes.
        render.SetViewSource([](RenderView& v) {
            v = RenderView::LookingAt({0, 0, -10}, {0, 0, 1});
            return true;
        });
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        mesh->subMeshes.push_back({0, 1, 2});
        mesh->RecalculateBounds();
        part->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        part->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
    }
    // Members are destroyed in reverse order, the render system before the runtime. Removing it
    // here, while both still live, leaves the runtime no pointer to a dead system.
    ~WebFrameStepTest() override { rt.RemoveSystem(&render); }
    /// Frames presented out of the next `frames`.
    int Presented(int frames) {
        int presented = 0;
        // Run's result counts as 1 for a presented frame and 0 for a kept one.
        for (int i = 0; i < frames; ++i) presented += step.Run(rt, render, 1.0f / 60);
        return presented;
    }
};

}  // namespace

TEST_F(WebFrameStepTest, FramesAtRestKeepTheCanvasAndEveryNewImageIsPresentedOnItsFrame) {
    EXPECT_EQ(Presented(1), 1) << "the first frame";
    EXPECT_EQ(Presented(30), 0) << "at rest";
    // The lambdas capture by reference and run inside the loop, so each change happens only after
    // the previous one has come to rest.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"the part moves",
         [&] {
             part->transform()->SetPosition({0.5f, 0, 0});
         }},
        {"the canvas is resized (its buffer is cleared)", [&] { step.CanvasResized(); }},
        {"the render system must draw again", [&] { render.RedrawNextFrame(); }},
    };
    for (const auto& c : changes) {
        c.make();
        // A single frame is run first, so a change presented one frame late would fail here and
        // again in the ten frames after it.
        EXPECT_EQ(Presented(1), 1) << c.change << ": presented on its frame";
        EXPECT_EQ(Presented(10), 0) << c.change << ": then kept";
    }
    // One first frame and one for each of the three changes make 4; 30 frames at rest and 3 times
    // 10 make the 60 skipped.
    EXPECT_EQ(step.presents().presented(), 4);
    EXPECT_EQ(step.presents().skipped(), 60);
}
