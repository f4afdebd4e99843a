/*
 * Opens a window and runs frames through the runtime, the render system and the GL renderer, then
 * compares the counts of presented and skipped frames and reads pixels back. The view's background
 * colour is the only thing that changes between frames.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/window/Window.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"

using namespace spool;

// Needs a display (a real one or a virtual X server); skipped without one.
TEST(WindowTest, AWindowOpensWithTheGameTitleAndShowsFramesOfItsFramebufferSize) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    WindowOptions options;
    auto window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    window->SetLevelName("Level 3");
    // The escaped bytes are an em dash in UTF-8.
    EXPECT_EQ(window->title(), "Spool \xE2\x80\x94 Level 3");
    Runtime rt;
    RenderSystem system(&window->renderer());
    Color background(1, 0, 0);
    // The colour is captured by reference, so assigning to `background` between frames changes the
    // next frame's view.
    system.SetViewSource([&background](RenderView& v) {
        v = RenderView::LookingAt({0, 0, -10}, {0, 0, 1});
        v.background = background;
        return true;
    });
    rt.AddSystem(&system);
    window->RunFrame(rt, system);
    window->RunFrame(rt, system);
    EXPECT_EQ(window->presents().presented(), 1) << "the second, unchanged frame is not presented";
    EXPECT_EQ(window->presents().skipped(), 1);
    background = Color(1, 0, 0.5f);
    window->RunFrame(rt, system);
    EXPECT_EQ(window->presents().presented(), 2) << "the first change is presented at once";
    background = Color(1, 0, 0);
    window->RunFrame(rt, system);
    // The system is destroyed before the runtime, so it is taken out while both exist.
    rt.RemoveSystem(&system);
    EXPECT_EQ(system.screenWidth(), window->framebufferWidth());
    EXPECT_GE(window->framebufferWidth(), 540);
    FramePixels pixels;
    ASSERT_TRUE(window->renderer().ReadPixels(pixels));
    // The scene has no objects, so the first pixel shows the background: red 1 reads as 255, green
    // 0 as 0.
    EXPECT_EQ(pixels.rgba[0], 255);
    EXPECT_EQ(pixels.rgba[1], 0);
    window->RequestClose();
    EXPECT_TRUE(window->shouldClose());
}
