#pragma once
// The browser page: a WebGL2 canvas, the animation-frame loop, touches, vibration.
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/web/FirstFinger.h"
#include "platform/backend/web/WebFrameStep.h"
#include "platform/backend/web/WebPageOptions.h"
#include "platform/backend/web/WebTouchSource.h"
#include "platform/ui/UiPointer.h"

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;

namespace spool {

class GlRenderer;
class RenderSystem;
class Runtime;

/// Timings of the frames drawn so far, in milliseconds.
struct WebFrameStats {
    int frames = 0;
    /// The last frame's game update (input, physics, scripts, deformation, draw submission).
    double updateMs = 0;
    /// Mean update of the last 120 frames.
    double meanUpdateMs = 0;
    /// Mean time between animation frames over the last 120 frames.
    double meanFrameMs = 0;
    /// Frames whose image was shown on the canvas, and frames that left the last image there.
    long presented = 0;
    long kept = 0;
};

/// The canvas with a WebGL2 context drawn by the GlRenderer. Its drawing buffer follows the
/// canvas's CSS size times the device pixel ratio, and the Screen follows it. The first finger
/// on the canvas is the game's touch (the mouse too, on a desktop browser): taps that begin on
/// a UI button go to the button, every other touch reaches the game through touchSource().
/// Haptic pulses the game asks for are felt through the browser's vibration where it exists.
/// Single-threaded: everything runs in the browser's animation frames.
class WebPage {
public:
    /// Opens the context on the canvas; nullptr with `error` when the browser offers no WebGL2.
    static std::unique_ptr<WebPage> Open(const WebPageOptions& options, std::string& error);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    GlRenderer& renderer() { return *renderer_; }
    TouchSource& touchSource() { return touchSource_; }
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    /// Device pixels per CSS pixel of the drawing buffer (for converting positions for the page).
    double pixelRatio() const { return pixelRatio_; }
    const WebFrameStats& stats() const { return stats_; }

    /// One frame: hand out the touch, step the runtime by the real time passed (at most 0.1 s),
    /// show the frame when it was drawn anew (or the canvas lost its image), feel new haptic
    /// pulses.
    void RunFrame(Runtime& runtime, RenderSystem& renderSystem);
    /// Calls `frame` at every animation frame of the browser, from now on; returns at once.
    static void RunForever(std::function<void()> frame);
    /// Milliseconds since the page began loading (the browser's performance clock).
    static double now();
    /// Stops the frames RunForever began.
    static void StopFrames();
    /// The state of the sound output's WebAudio context: "suspended" until the player first
    /// touches the page, then "running"; "none" without a sound output.
    static std::string SoundState();
    /// Shows a problem on the page instead of the game (and on the console).
    static void ShowError(const std::string& text);

private:
    WebPage() = default;
    bool ReadCanvasSize();
    void FitDrawingBuffer(RenderSystem& renderSystem);
    void FeedTouch(Runtime& runtime);
    void FeelNewPulses();
    void Measure(double frameStart, double updateMs);
    Vector2 ToFramebufferPixels(double cssX, double cssY) const;
    static int OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* event, void* self);

    WebPageOptions options_;
    int context_ = 0;
    std::unique_ptr<GlRenderer> renderer_;
    FirstFinger finger_;
    WebTouchSource touchSource_;
    WebFrameStep step_;
    UiPointer ui_;
    bool touchOnUi_ = false;
    bool mouseDown_ = false;
    int fbWidth_ = 1, fbHeight_ = 1;
    double cssWidth_ = 1, cssHeight_ = 1;
    double pixelRatio_ = 1;
    double lastTime_ = 0;
    std::size_t pulsesFelt_ = 0;
    WebFrameStats stats_;
    double updateSum_ = 0, frameSum_ = 0;
    int windowFrames_ = 0;
    bool windowFilled_ = false;
};

}  // namespace spool
