/*
 * Keeps a drawn board image and a smaller shadow mask in two textures, each with its own
 * framebuffer. A frame asks whether the image holds its key; if not, BeginRedraw resizes and binds
 * the image for drawing, and CopyTo then puts it into the target. The mask takes its size from the
 * image, so BindMask works only after a redraw has set one.
 */
#include "platform/backend/gl/GlBoardCache.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/gl/ScreenArea.h"

namespace spool {
namespace {

/// (Re)makes `texture` as a `width` × `height` colour target of `fbo`, filtered by `filter`.
void MakeColorTarget(GLuint& fbo, GLuint& texture, int width, int height, GLint filter) {
    // The framebuffer is reused, but the texture is replaced because storage made by
    // glTexStorage2D cannot change size. The new framebuffer stays bound on return.
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (texture) glDeleteTextures(1, &texture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

}  // namespace

// The cheap exact comparisons come first; only the view is compared with a tolerance. Bind leaves
// the stored key alone, so a slow camera drift is measured from the last redraw and cannot add up
// unnoticed.
bool BoardCacheKey::operator==(const BoardCacheKey& other) const {
    if (material != other.material || color != other.color || textureVersion != other.textureVersion ||
        width != other.width || height != other.height)
        return false;
    return ScreenArea::SameView(viewProj, other.viewProj);
}

GlBoardCache::~GlBoardCache() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (maskFbo_) glDeleteFramebuffers(1, &maskFbo_);
    if (maskColor_) glDeleteTextures(1, &maskColor_);
}

bool GlBoardCache::BindMask() {
    const int width = maskWidth(), height = maskHeight();
    // Sizes round up, so a width of 1921 gives 481 texels. Before the first redraw both are 0.
    if (width <= 0 || height <= 0) return false;
    if (width != maskMadeWidth_ || height != maskMadeHeight_ || !maskFbo_) {
        MakeColorTarget(maskFbo_, maskColor_, width, height, GL_LINEAR);
        maskMadeWidth_ = width;
        maskMadeHeight_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, width, height);
    return true;
}

bool GlBoardCache::BeginRedraw(const BoardCacheKey& key) {
    // Cleared first so that a failed redraw leaves no image that Holds would accept.
    valid_ = false;
    if (key.width != width_ || key.height != height_ || !fbo_) {
        // A texture rather than a renderbuffer: inside the multisampled areas the board is
        // drawn from this image too, one texel per pixel.
        MakeColorTarget(fbo_, color_, key.width, key.height, GL_NEAREST);
        width_ = key.width;
        height_ = key.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, width_, height_);
    key_ = key;
    // Set before anything is drawn: the caller must finish the board or call Invalidate.
    valid_ = true;
    return true;
}

bool GlBoardCache::Bind(const BoardCacheKey& key) const {
    if (!Holds(key)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    return true;
}

// Source and target rectangles are equal, so pixels keep their place and scale. The viewport is
// left as it was, unlike in Bind.
void GlBoardCache::CopyTo(GLuint target, const PixelRect& rect) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    const int x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    glBlitFramebuffer(rect.x, rect.y, x1, y1, rect.x, rect.y, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds the target for reading as well, so the cache is no longer the read source.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void GlBoardCache::CopyTo(GLuint target) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace spool
