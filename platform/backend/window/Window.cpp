/*
 * Opens a GLFW window with a GL ES 3.0 context and drives the game from it frame by frame. The
 * GLFW callbacks find their Window through the user pointer and queue mouse changes, ask for
 * closing or mark the image as lost. RunFrame then reads the size, routes one mouse phase to the
 * UI or the board, steps the runtime and presents only when needed. The windows share one count,
 * which decides when GLFW is started and terminated.
 */
#include "platform/backend/window/Window.h"

#include <algorithm>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/camera/Screen.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"

namespace spool {
namespace {

int openWindows = 0;

GLFWwindow* CreateContextWindow(const WindowOptions& options, int contextApi) {
    // Hints persist between window creations, so they are reset first; a second attempt then
    // differs from the first only in contextApi.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
    // The renderer multisamples and depth-tests in its own framebuffer.
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    return glfwCreateWindow(options.width, options.height, options.gameName.c_str(), nullptr, nullptr);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (openWindows == 0 && !glfwInit()) {
        const char* why = nullptr;
        glfwGetError(&why);
        error = std::string("cannot open a window: ") + (why ? why : "no display");
        return nullptr;
    }
    std::unique_ptr<Window> self(new Window());
    // Counted as soon as the object exists, because its destructor counts down even when a later
    // step fails and Open returns nullptr.
    ++openWindows;
    self->window_ = CreateContextWindow(options, GLFW_NATIVE_CONTEXT_API);
    if (!self->window_) self->window_ = CreateContextWindow(options, GLFW_EGL_CONTEXT_API);
    if (!self->window_) {
        const char* why = nullptr;
        glfwGetError(&why);
        error = std::string("cannot create a GL ES 3.0 window: ") + (why ? why : "unknown reason");
        return nullptr;
    }
    // The swap interval applies to the current context, and the renderer is created further down
    // with this context already current.
    glfwMakeContextCurrent(self->window_);
    glfwSwapInterval(1);
    // The callbacks are static and reach the object through this pointer. It stays valid after
    // Open returns, since moving a unique_ptr does not move the Window.
    glfwSetWindowUserPointer(self->window_, self.get());
    glfwSetMouseButtonCallback(self->window_, &Window::OnMouseButton);
    glfwSetCursorPosCallback(self->window_, &Window::OnCursor);
    glfwSetKeyCallback(self->window_, &Window::OnKey);
    glfwSetWindowRefreshCallback(self->window_, &Window::OnRefresh);
    self->renderer_ = GlRenderer::Create(options.renderer, error);
    if (!self->renderer_) return nullptr;
    self->gameName_ = options.gameName;
    self->SetLevelName("");
    glfwGetFramebufferSize(self->window_, &self->fbWidth_, &self->fbHeight_);
    self->lastTime_ = glfwGetTime();
    return self;
}

Window::~Window() {
    if (window_) {
        // The renderer is released while its own context is alive and current; with several
        // windows, another one's context may have been current until here.
        glfwMakeContextCurrent(window_);
        renderer_.reset();
        glfwDestroyWindow(window_);
    }
    if (--openWindows == 0) glfwTerminate();
}

void Window::SetLevelName(const std::string& level) {
    title_ = level.empty() ? gameName_ : gameName_ + " \xE2\x80\x94 " + level;
    glfwSetWindowTitle(window_, title_.c_str());
}

bool Window::shouldClose() const {
    return glfwWindowShouldClose(window_);
}

void Window::RequestClose() {
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

Vector2 Window::ToFramebufferPixels(double x, double y) const {
    int w = 1, h = 1;
    glfwGetWindowSize(window_, &w, &h);
    // Cursor positions are in screen units from the top left; frames are in pixels from the
    // bottom left, and differ from screen units on high-DPI displays.
    const double sx = double(fbWidth_) / std::max(w, 1), sy = double(fbHeight_) / std::max(h, 1);
    // With a 540 × 960 window and a 1080 × 1920 framebuffer both scales are 2, so the cursor at
    // (100, 200) becomes (200, 1520).
    return {float(x * sx), float(fbHeight_ - y * sy)};
}

void Window::OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(window));
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    const Vector2 p = self->ToFramebufferPixels(x, y);
    if (action == GLFW_PRESS) self->mouse_.Press(p);
    if (action == GLFW_RELEASE) self->mouse_.Release(p);
}

void Window::OnCursor(GLFWwindow* window, double x, double y) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(window));
    self->mouse_.MoveTo(self->ToFramebufferPixels(x, y));
}

void Window::OnKey(GLFWwindow* window, int key, int, int action, int) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void Window::OnRefresh(GLFWwindow* window) {
    static_cast<Window*>(glfwGetWindowUserPointer(window))->presentSkip_.ImageLost();
}

void Window::FeedTouch(Runtime& runtime) {
    const std::optional<PointerEvent> touch = mouse_.NextFrame();
    // Cleared first, so that last frame's touch is not handed out again when there is none now or
    // the UI owns it.
    touchSource_.SetFrameTouch(std::nullopt);
    if (!touch) return;
    // Decided only at the press and kept until the next one: a press begun on a button stays with
    // the UI when dragged off it, and one begun on the board stays with the board.
    if (touch->phase == PointerPhase::Began)
        touchOnUi_ = ui_.Press(runtime, touch->position, fbWidth_, fbHeight_);
    if (touchOnUi_) {
        if (touch->phase == PointerPhase::Ended) ui_.Release(runtime, touch->position, fbWidth_, fbHeight_);
        return;  // the button's tap is not a touch on the board
    }
    touchSource_.SetFrameTouch(touch);
}

void Window::RunFrame(Runtime& runtime, RenderSystem& renderSystem) {
    glfwPollEvents();
    const int oldWidth = fbWidth_, oldHeight = fbHeight_;
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    if (fbWidth_ != oldWidth || fbHeight_ != oldHeight) presentSkip_.ImageLost();
    // A minimised window has no pixels; keep the last size until it comes back.
    if (fbWidth_ > 0 && fbHeight_ > 0) {
        // Both sizes are set before the step, so game code that reads Screen during it sees this
        // frame's size.
        renderSystem.SetScreenSize(fbWidth_, fbHeight_);
        Screen::SetSize(fbWidth_, fbHeight_);
    }
    FeedTouch(runtime);
    const double now = glfwGetTime();
    // A stall of 2 s advances the game by only 0.1 s; the rest is dropped, because lastTime_ still
    // moves to now.
    const float dt = float(std::clamp(now - lastTime_, 0.0, 0.1));
    lastTime_ = now;
    // Compared with the count after the step to tell whether this step drew an image.
    const long drawnBefore = renderSystem.framesRendered();
    runtime.Step(dt);
    if (presentSkip_.ShouldPresent(renderSystem.framesRendered() != drawnBefore)) {
        renderer_->Present(fbWidth_, fbHeight_);
        glfwSwapBuffers(window_);
        return;
    }
    // Nothing new to show: the window keeps its image, and without a swap to wait on the loop
    // sleeps until the next frame is due (or an event comes).
    glfwWaitEventsTimeout(kIdleFrameSeconds);
}

void Window::Run(Runtime& runtime, RenderSystem& renderSystem) {
    while (!shouldClose()) RunFrame(runtime, renderSystem);
}

}  // namespace spool
