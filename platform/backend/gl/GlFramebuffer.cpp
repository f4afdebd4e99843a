/*
 * Owns the renderbuffers a frame passes through: an optional multisampled pair, the resolve buffer
 * and the finished image. Ensure must succeed before the rest is used. A frame is then drawn after
 * BindForDrawing, resolved by rectangle, copied into the finished buffer for the overlay and read
 * from there. The methods pass data on through the framebuffer bindings, and most leave them
 * changed.
 */
#include "platform/backend/gl/GlFramebuffer.h"

namespace spool {
namespace {

GLuint Renderbuffer(int samples, GLenum format, int width, int height) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return buffer;
}

// Leaves the new framebuffer bound, which is what Complete checks afterwards. A depth of 0 means
// no depth attachment.
GLuint Framebuffer(GLuint color, GLuint depth) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return fbo;
}

bool Complete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

GlFramebuffer::~GlFramebuffer() {
    Release();
}

void GlFramebuffer::Release() {
    if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (finishedFbo_) glDeleteFramebuffers(1, &finishedFbo_);
    GLuint buffers[] = {msColor_, msDepth_, resolveColor_, resolveDepth_, finishedColor_};
    // Names of 0 are ignored by GL, so buffers that were not made need no test.
    glDeleteRenderbuffers(5, buffers);
    msFbo_ = msColor_ = msDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = finishedFbo_ = finishedColor_ = 0;
    width_ = height_ = 0;
}

bool GlFramebuffer::Ensure(int width, int height, int samples) {
    // Release zeroes the resolve framebuffer, so a failed attempt is tried again on the next call
    // even with the same size.
    if (width == width_ && height == height_ && samples == samples_ && resolveFbo_) return true;
    Release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    // Reads the size and sample fields, so they must be set before this.
    const bool msOk = samples <= 1 || CreateMultisampled();
    resolveColor_ = Renderbuffer(1, GL_RGBA8, width, height);
    // Depth is needed here only when the scene is drawn straight into this buffer; otherwise the
    // multisampled buffer has its own.
    if (samples <= 1) resolveDepth_ = Renderbuffer(1, GL_DEPTH_COMPONENT24, width, height);
    resolveFbo_ = Framebuffer(resolveColor_, resolveDepth_);
    // Has to be asked before the finished framebuffer is made, since that one then takes over the
    // binding.
    const bool resolveOk = Complete();
    finishedColor_ = Renderbuffer(1, GL_RGBA8, width, height);
    finishedFbo_ = Framebuffer(finishedColor_, 0);
    if (!msOk || !resolveOk || !Complete()) {
        Release();
        return false;
    }
    return true;
}

bool GlFramebuffer::CreateMultisampled() {
    msColor_ = Renderbuffer(samples_, GL_RGBA8, width_, height_);
    msDepth_ = Renderbuffer(samples_, GL_DEPTH_COMPONENT24, width_, height_);
    msFbo_ = Framebuffer(msColor_, msDepth_);
    return Complete();
}

void GlFramebuffer::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : resolveFbo_);
    glViewport(0, 0, width_, height_);
}

// The rectangle has the same size on both sides, as GL demands when the source is multisampled.
// With one sample this does nothing and leaves the bindings alone.
void GlFramebuffer::Resolve(int x, int y, int width, int height) const {
    if (!msFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

// Call it after the last Resolve of the frame, since the samples are undefined from then on.
// Leaves the multisampled framebuffer bound.
void GlFramebuffer::DiscardMultisampled() const {
    if (!msFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, attachments);
}

void GlFramebuffer::BindResolvedForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glViewport(0, 0, width_, height_);
}

// Pixels outside the rectangles keep what the finished buffer held before, so the list must cover
// whatever changed in the world image or under the old overlay.
void GlFramebuffer::BeginFinishedFrame(const std::vector<PixelRect>& rects) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finishedFbo_);
    for (const PixelRect& r : rects)
        glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, finishedFbo_);
    glViewport(0, 0, width_, height_);
}

void GlFramebuffer::BlitResolvedTo(GLuint target, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Linear filtering is allowed because only colour is copied and the source has a single
    // sample.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

// Changes the read binding only; the draw binding stays.
void GlFramebuffer::BindFinishedForReading() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finishedFbo_);
}

}  // namespace spool
