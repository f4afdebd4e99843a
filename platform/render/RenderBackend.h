#pragma once
// The interface through which frames reach a GPU (or nowhere).
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace spool {

/// Pixels read back from a frame: RGBA8, rows bottom-up.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Draws collected frames. A backend owns its GPU resources; it is made and used on one thread.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// A short name for logs ("gl", "null").
    virtual const char* name() const = 0;
    /// Prepares a frame of `width` × `height` pixels; false when nothing can be drawn.
    virtual bool BeginFrame(int width, int height) = 0;
    /// Draws the whole frame (scene, then overlay).
    virtual void Draw(const RenderFrame& frame) = 0;
    /// Finishes the frame (resolves multisampling) so it can be shown or read.
    virtual void EndFrame() = 0;
    /// Reads the last finished frame; false when there are no pixels (null backend).
    virtual bool ReadPixels(FramePixels& out) = 0;
    /// Whether the last finished frame may stand for a new frame with the same draw list: the
    /// backend keeps its image and put off no work to a later frame. A backend that draws
    /// nothing says false, so no time goes into comparing frames for it.
    virtual bool CanReuseLastImage() const { return false; }
    /// A frame was not drawn because the last image shows it: the image stays, and the
    /// backend's per-frame counts go on as after a frame that changed nothing.
    virtual void KeepLastImage() {}
    /// The images the backend keeps between frames can no longer be trusted (a lost GPU
    /// context restored): every cache is drawn anew, and the next frame is drawn in full.
    virtual void ForgetCaches() {}
};

}  // namespace spool
