#pragma once
// Joins rendering to the frame loop: simulates particles, collects the frame and draws it.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/FrameRecord.h"
#include "platform/render/OverlaySource.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

namespace spool {

/// The render phase of the frame loop. Each frame it advances particle bursts by the frame's
/// delta time, asks the view source where the frame is seen from, collects the scene and the
/// overlay, and hands the result to the backend, unless the backend still shows exactly that
/// frame (nothing moved or changed), which is then not drawn again; at the end of the frame it
/// clears the debug lines. The backend is drawn only through this system: a frame it skips
/// relies on the backend still holding the image this system drew last. Neither the backend nor the overlay sources are owned.
class RenderSystem : public EngineSystem {
public:
    /// Fills the view of a frame; false when there is no camera (nothing is collected then).
    /// The main camera's view unless set otherwise.
    using ViewSource = std::function<bool(RenderView& view)>;

    explicit RenderSystem(RenderBackend* backend);

    void SetBackend(RenderBackend* backend) {
        backend_ = backend;
        drawn_.Clear();
    }
    RenderBackend* backend() const { return backend_; }
    /// The backend's image can no longer stand for the scene (a window uncovered, a lost GPU
    /// context restored): the next frame is drawn even when nothing in the scene changed.
    void RedrawNextFrame() { drawn_.Clear(); }
    void SetViewSource(ViewSource source) { viewSource_ = std::move(source); }
    /// Size of the screen in pixels (the window's framebuffer, or the headless frame).
    void SetScreenSize(int width, int height);
    int screenWidth() const { return frame_.width; }
    int screenHeight() const { return frame_.height; }
    void AddOverlaySource(OverlaySource* source) { overlays_.push_back(source); }
    void RemoveOverlaySource(OverlaySource* source);

    /// The draw list of the last frame.
    const RenderFrame& lastFrame() const { return frame_; }
    /// Frames drawn so far.
    long framesRendered() const { return framesRendered_; }
    /// Frames not drawn because they would have shown what the last drawn frame shows (only
    /// with a backend that keeps its image: the GPU does no work for them).
    long framesReused() const { return framesReused_; }

    /// Collects and draws one frame at once (what OnRender does, without simulation).
    void RenderNow(Runtime& runtime);
    /// Writes the last finished frame as a PNG; false (with `error` naming the file) when the
    /// backend has no pixels or the file cannot be written.
    bool CaptureFrame(const std::string& path, std::string& error);

    void OnRender(Runtime& runtime) override;
    void OnFrameEnd(Runtime& runtime) override;

private:
    void SimulateParticles(Runtime& runtime);

    RenderBackend* backend_;
    ViewSource viewSource_;
    std::vector<OverlaySource*> overlays_;
    RenderFrame frame_;
    FrameRecord drawn_;  // what the backend's image shows
    long framesRendered_ = 0;
    long framesReused_ = 0;
};

}  // namespace spool
