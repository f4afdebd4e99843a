#include "platform/backend/gl/GlBoardCache.h"

#include <cmath>

namespace spool {

bool BoardCacheKey::operator==(const BoardCacheKey& other) const {
    if (material != other.material || color != other.color || textureVersion != other.textureVersion ||
        width != other.width || height != other.height)
        return false;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (std::abs(viewProj[column][row] - other.viewProj[column][row]) > 1e-5f) return false;
    return true;
}

GlBoardCache::~GlBoardCache() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
}

bool GlBoardCache::BeginRedraw(const BoardCacheKey& key) {
    valid_ = false;
    if (key.width != width_ || key.height != height_ || !fbo_) {
        if (!fbo_) glGenFramebuffers(1, &fbo_);
        if (!color_) glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, key.width, key.height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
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
