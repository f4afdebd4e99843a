#pragma once
// The desktop window: a GL ES 3.0 context, the frame loop, the mouse as the first touch.
#include <memory>
#include <string>

#include "platform/backend/window/MouseTouch.h"
#include "platform/backend/window/PresentSkip.h"
#include "platform/backend/window/WindowOptions.h"
#include "platform/backend/window/WindowTouchSource.h"
#include "platform/ui/UiPointer.h"

struct GLFWwindow;

namespace spool {

class GlRenderer;
class RenderSystem;
class Runtime;

/// A window with its own GL ES 3.0 context (the native context API first, EGL as the
/// fallback), no multisampling and no depth buffer of its own: frames are drawn by the
/// GlRenderer into its framebuffer and copied to the window. High-DPI aware (frames have the
/// framebuffer's pixel size, and the Screen follows it); Escape closes it. Taps that begin on
/// a UI button go to the button; every other touch reaches the game through touchSource().
class Window {
public:
    /// Opens the window; nullptr with `error` when there is no display or no ES 3.0 context.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Shows "<game> — <level>" in the title bar (just the game's name for an empty level).
    void SetLevelName(const std::string& level);
    const std::string& title() const { return title_; }
    /// The mouse as the first touch, for the input system.
    TouchSource& touchSource() { return touchSource_; }
    bool shouldClose() const;
    void RequestClose();

    GlRenderer& renderer() { return *renderer_; }
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    /// Counts of frames presented and of frames that left the last image showing.
    const PresentSkip& presents() const { return presentSkip_; }

    /// One frame: poll events, hand out the touch, step the runtime by the real time passed
    /// (at most 0.1 s), show the frame if it is new (else the last image stays).
    void RunFrame(Runtime& runtime, RenderSystem& renderSystem);
    /// Frames until the window is closed.
    void Run(Runtime& runtime, RenderSystem& renderSystem);

private:
    Window() = default;
    void FeedTouch(Runtime& runtime);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursor(GLFWwindow* window, double x, double y);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    /// The window system lost the window's image (uncovered, restored): present it again.
    static void OnRefresh(GLFWwindow* window);
    Vector2 ToFramebufferPixels(double x, double y) const;

    GLFWwindow* window_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::string gameName_;
    std::string title_;
    WindowTouchSource touchSource_;
    MouseTouch mouse_;
    UiPointer ui_;
    bool touchOnUi_ = false;
    int fbWidth_ = 0, fbHeight_ = 0;
    double lastTime_ = 0;
    PresentSkip presentSkip_;
    /// How long a frame that presents nothing waits for the next one (a 60 Hz frame).
    static constexpr double kIdleFrameSeconds = 1.0 / 60.0;
};

}  // namespace spool
