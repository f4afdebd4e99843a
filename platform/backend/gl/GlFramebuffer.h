#pragma once
// The renderer's own multisampled framebuffer, its single-sample resolve target and the
// finished frame.
#include <vector>

#include <epoxy/gl.h>

#include "platform/backend/gl/PixelRect.h"

namespace spool {

/// Colour and depth with `samples` samples per pixel, resolved by a blit into a single-sample
/// colour buffer that can be read back or blitted to a window. Reading the resolved buffer
/// gives the same pixels whether or not a window shows them. With one sample per pixel the
/// frame is drawn straight into the resolve buffer and there is nothing to resolve.
/// The resolve buffer holds the world image and is kept from frame to frame; the finished
/// frame, the world image with the overlay on top, is a third buffer of its own.
class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    /// (Re)creates the buffers when the size or sample count changes; false when incomplete.
    bool Ensure(int width, int height, int samples);
    /// Binds the buffer the frame is drawn into (the multisampled one, if any).
    void BindForDrawing() const;
    /// Blits the multisampled colour of a rectangle into the resolve buffer.
    void Resolve(int x, int y, int width, int height) const;
    /// Lets the driver drop the multisampled contents, which the next frame clears where it draws.
    void DiscardMultisampled() const;
    /// Binds the resolve buffer for drawing (what goes on top of the resolved frame).
    /// The single-sample framebuffer the frame is resolved into.
    GLuint resolvedFramebuffer() const { return resolveFbo_; }
    GLuint finishedFramebuffer() const { return finishedFbo_; }
    void BindResolvedForDrawing() const;
    /// Scales the resolved image up (filtered) to fill `target`, `width` × `height`.
    void BlitResolvedTo(GLuint target, int width, int height) const;
    /// Copies the world image into the finished frame within `rects` and binds it for drawing
    /// the overlay.
    void BeginFinishedFrame(const std::vector<PixelRect>& rects) const;
    /// Binds the finished frame for reading (ReadPixels or a blit to the window).
    void BindFinishedForReading() const;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    bool multisampled() const { return msFbo_ != 0; }

private:
    void Release();
    bool CreateMultisampled();

    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    GLuint finishedFbo_ = 0, finishedColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace spool
