#include "platform/backend/gl/GlBoardCache.h"

#include <algorithm>
#include <cmath>

namespace spool {

bool BoardCacheKey::operator==(const BoardCacheKey& other) const {
    if (material != other.material || color != other.color || textureVersion != other.textureVersion ||
        width != other.width || height != other.height)
        return false;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (std::abs(viewProj[column][row] - other.viewProj[column][row]) >
                kViewTolerance * std::max(1.0f, std::abs(other.viewProj[column][row])))
                return false;
    return true;
}

GlBoardCache::~GlBoardCache() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
}

bool GlBoardCache::BeginRedraw(const BoardCacheKey& key) {
    valid_ = false;
    if (key.width != width_ || key.height != height_ || !fbo_) {
        if (!fbo_) glGenFramebuffers(1, &fbo_);
        // A texture rather than a renderbuffer: inside the multisampled areas the board is
        // drawn from this image too, one texel per pixel.
        if (color_) glDeleteTextures(1, &color_);
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, key.width, key.height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        width_ = key.width;
        height_ = key.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, width_, height_);
    key_ = key;
    valid_ = true;
    return true;
}

bool GlBoardCache::Bind(const BoardCacheKey& key) const {
    if (!Holds(key)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    return true;
}

void GlBoardCache::CopyTo(GLuint target) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace spool
