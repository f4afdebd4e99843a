#include "platform/backend/web/WebPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/backend/gl/GlRenderer.h"
#include "platform/camera/Screen.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Haptics.h"

// navigator.vibrate where the browser has it (phones; desktops and iOS have none).
EM_JS(void, spool_vibrate, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});

// The page's hooks: the loading state gives way at the first frame; a problem replaces the game.
EM_JS(void, spool_page_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, spool_page_error, (const char* text), {
    if (Module.onError) Module.onError(UTF8ToString(text));
});

// Browsers start WebAudio suspended until the player touches the page, and a touch's start does
// not count as that: the sound system's contexts are resumed at every finger lift, click or key
// (a phone may suspend them again in the background).
EM_JS(void, spool_resume_sound_on_touch, (), {
    const resume = function() {
        if (typeof AL === "undefined" || !AL.contexts) return;
        for (const id in AL.contexts) {
            const context = AL.contexts[id];
            if (context && context.audioCtx && context.audioCtx.state === "suspended") context.audioCtx.resume();
        }
    };
    ["touchend", "mouseup", "keydown"].forEach(function(name) { document.addEventListener(name, resume, true); });
});

// The state of the sound system's first WebAudio context: "suspended", "running", "closed" or
// "none". Returns a malloc'd copy.
EM_JS(char*, spool_sound_state_text, (), {
    let state = "none";
    if (typeof AL !== "undefined" && AL.contexts) {
        for (const id in AL.contexts) {
            const context = AL.contexts[id];
            if (context && context.audioCtx) { state = context.audioCtx.state; break; }
        }
    }
    const size = lengthBytesUTF8(state) + 1;
    const copy = _malloc(size);
    stringToUTF8(state, copy, size);
    return copy;
});

namespace spool {
namespace {

/// The mouse has no touch identifier of its own; it never clashes with the browser's, which
/// are not negative.
constexpr long kMouseId = -1;
constexpr int kStatsWindow = 120;

std::function<void()>& FrameCallback() {
    static std::function<void()> frame;
    return frame;
}

void RunFrameCallback() {
    FrameCallback()();
}

}  // namespace

std::unique_ptr<WebPage> WebPage::Open(const WebPageOptions& options, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer multisamples and depth-tests in its own framebuffer and copies the result.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    // The shown frame stays readable between animation frames (frames at rest are not redrawn).
    attributes.preserveDrawingBuffer = true;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(options.canvas.c_str(), &attributes);
    if (context <= 0) {
        error = "this browser offers no WebGL2 context on " + options.canvas;
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebPage> self(new WebPage());
    self->options_ = options;
    self->context_ = int(context);
    self->renderer_ = GlRenderer::Create(options.renderer, error);
    if (!self->renderer_) return nullptr;
    const char* canvas = self->options_.canvas.c_str();
    // Returning true from a touch callback keeps the browser from sending emulated mouse events
    // (and from scrolling or zooming the page under the finger).
    emscripten_set_touchstart_callback(canvas, self.get(), true, &WebPage::OnTouch);
    emscripten_set_touchmove_callback(canvas, self.get(), true, &WebPage::OnTouch);
    emscripten_set_touchend_callback(canvas, self.get(), true, &WebPage::OnTouch);
    emscripten_set_touchcancel_callback(canvas, self.get(), true, &WebPage::OnTouch);
    emscripten_set_mousedown_callback(canvas, self.get(), true, &WebPage::OnMouse);
    emscripten_set_mousemove_callback(canvas, self.get(), true, &WebPage::OnMouse);
    emscripten_set_mouseup_callback(canvas, self.get(), true, &WebPage::OnMouse);
    emscripten_set_mouseleave_callback(canvas, self.get(), true, &WebPage::OnMouse);
    spool_resume_sound_on_touch();
    self->ReadCanvasSize();
    self->lastTime_ = emscripten_get_now();
    return self;
}

WebPage::~WebPage() {
    const char* canvas = options_.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mouseleave_callback(canvas, nullptr, true, nullptr);
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

Vector2 WebPage::ToFramebufferPixels(double cssX, double cssY) const {
    // Page positions are CSS pixels from the top left; frames are device pixels from the bottom left.
    const double sx = fbWidth_ / std::max(cssWidth_, 1.0), sy = fbHeight_ / std::max(cssHeight_, 1.0);
    return {float(cssX * sx), float(fbHeight_ - cssY * sy)};
}

int WebPage::OnTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    auto* self = static_cast<WebPage*>(data);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const Vector2 p = self->ToFramebufferPixels(double(touch.targetX), double(touch.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) self->finger_.Down(touch.identifier, p);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) self->finger_.Move(touch.identifier, p);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) self->finger_.Up(touch.identifier, p);
        if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) self->finger_.Cancel(touch.identifier);
    }
    return 1;
}

int WebPage::OnMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    auto* self = static_cast<WebPage*>(data);
    const Vector2 p = self->ToFramebufferPixels(double(event->targetX), double(event->targetY));
    const bool primary = event->button == 0;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && primary) {
        self->mouseDown_ = true;
        self->finger_.Down(kMouseId, p);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        self->finger_.Move(kMouseId, p);
    } else if ((type == EMSCRIPTEN_EVENT_MOUSEUP && primary) || type == EMSCRIPTEN_EVENT_MOUSELEAVE) {
        if (self->mouseDown_) self->finger_.Up(kMouseId, p);
        self->mouseDown_ = false;
    }
    return 1;
}

bool WebPage::ReadCanvasSize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssWidth, &cssHeight);
    // A hidden or collapsed canvas has no pixels; keep the last size until it comes back.
    if (cssWidth < 1 || cssHeight < 1) return false;
    pixelRatio_ = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, options_.maxPixelRatio);
    const int width = int(std::lround(cssWidth * pixelRatio_)), height = int(std::lround(cssHeight * pixelRatio_));
    cssWidth_ = cssWidth;
    cssHeight_ = cssHeight;
    if (width != fbWidth_ || height != fbHeight_) {
        fbWidth_ = width;
        fbHeight_ = height;
        emscripten_set_canvas_element_size(options_.canvas.c_str(), width, height);
        step_.CanvasResized();
    }
    return true;
}

void WebPage::FitDrawingBuffer(RenderSystem& renderSystem) {
    if (!ReadCanvasSize()) return;
    renderSystem.SetScreenSize(fbWidth_, fbHeight_);
    Screen::SetSize(fbWidth_, fbHeight_);
}

void WebPage::FeedTouch(Runtime& runtime) {
    const std::optional<FingerFrame> touch = finger_.NextFrame();
    touchSource_.SetFrameTouch(std::nullopt);
    if (!touch) return;
    if (touch->phase == FingerPhase::Began) touchOnUi_ = ui_.Press(runtime, touch->position, fbWidth_, fbHeight_);
    if (touchOnUi_) {
        if (touch->phase == FingerPhase::Ended) ui_.Release(runtime, touch->position, fbWidth_, fbHeight_);
        // A cancelled press on a button clicks nothing: release it away from every button.
        if (touch->phase == FingerPhase::Cancelled) ui_.Release(runtime, Vector2(-1e6f, -1e6f), fbWidth_, fbHeight_);
        return;  // the button's tap is not a touch on the board
    }
    touchSource_.SetFrameTouch(touch);
}

void WebPage::FeelNewPulses() {
    const std::vector<HapticPulse>& pulses = Haptics::pulses();
    if (pulses.size() < pulsesFelt_) pulsesFelt_ = 0;  // a relaunch cleared them
    for (; pulsesFelt_ < pulses.size(); ++pulsesFelt_)
        spool_vibrate(pulses[pulsesFelt_].strength == HapticStrength::Heavy ? 40 : 20);
}

void WebPage::Measure(double frameStart, double updateMs) {
    ++stats_.frames;
    stats_.updateMs = updateMs;
    // The first frame's interval holds the boot; it is not a frame interval.
    if (stats_.frames == 1) return;
    updateSum_ += updateMs;
    frameSum_ += frameStart - lastTime_;
    ++windowFrames_;
    // Means of the frames so far until a window is full, then of the last full window.
    if (!windowFilled_ || windowFrames_ == kStatsWindow) {
        stats_.meanUpdateMs = updateSum_ / windowFrames_;
        stats_.meanFrameMs = frameSum_ / windowFrames_;
    }
    if (windowFrames_ == kStatsWindow) {
        updateSum_ = frameSum_ = 0;
        windowFrames_ = 0;
        windowFilled_ = true;
    }
}

void WebPage::RunFrame(Runtime& runtime, RenderSystem& renderSystem) {
    emscripten_webgl_make_context_current(context_);
    FitDrawingBuffer(renderSystem);
    FeedTouch(runtime);
    const double start = emscripten_get_now();
    const float dt = float(std::clamp((start - lastTime_) / 1000.0, 0.0, 0.1));
    const bool present = step_.Run(runtime, renderSystem, dt);
    const double updateMs = emscripten_get_now() - start;
    if (present) renderer_->Present(fbWidth_, fbHeight_);
    stats_.presented = step_.presents().presented();
    stats_.kept = step_.presents().skipped();
    FeelNewPulses();
    Measure(start, updateMs);
    lastTime_ = start;
    if (stats_.frames == 1) spool_page_first_frame();
}

double WebPage::now() {
    return emscripten_get_now();
}

void WebPage::StopFrames() {
    emscripten_cancel_main_loop();
}

std::string WebPage::SoundState() {
    char* text = spool_sound_state_text();
    std::string state(text);
    std::free(text);
    return state;
}

void WebPage::ShowError(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    spool_page_error(text.c_str());
}

void WebPage::RunForever(std::function<void()> frame) {
    FrameCallback() = std::move(frame);
    // 0 frames per second: the browser's own animation-frame rate. No simulated infinite loop:
    // the caller returns, and the frames go on.
    emscripten_set_main_loop(&RunFrameCallback, 0, false);
}

}  // namespace spool
