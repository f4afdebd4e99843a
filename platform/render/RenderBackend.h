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
};

}  // namespace spool
