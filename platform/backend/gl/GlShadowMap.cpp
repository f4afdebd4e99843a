/*
 * Owns a depth texture with its framebuffer and the light's matrix that goes with it. Create comes
 * first, with a GL context current; Aim then sets the matrix that TexelsOf, lightViewProj and
 * textureMatrix all use, so these must be asked after it. Begin or BeginWithin opens a round of
 * drawing, and `written_` carries from one round to the next which texels need clearing.
 */
#include "platform/backend/gl/GlShadowMap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend/gl/ScreenArea.h"

namespace spool {

GlShadowMap::~GlShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
}

bool GlShadowMap::Create(int size) {
    size_ = size;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // No pixels were passed above, so the depths are undefined until the first Begin clears the
    // whole map.
    written_ = {0, 0, size, size};
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, colour drawing and reading are switched off; desktop GL could
    // otherwise call the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlShadowMap::Aim(const Vector3& lightDirection, const Bounds& area) {
    const Vector3 dir = math::Normalized(lightDirection);
    const float radius = std::max(glm::length(area.extents), 0.01f);
    radius_ = radius;
    // An up vector parallel to the view direction would leave lookAt without a sideways axis, so a
    // nearly vertical light takes Z instead.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 eye = area.center - dir * (radius * 2.0f);
    const Matrix4x4 view = glm::lookAt(eye, area.center, up);
    // The eye stands 2 radii from the centre, so the area's sphere lies between 1 and 3 radii
    // away; 0.5 and 3.5 leave room on both sides. Their difference is the 3 radii that
    // depthRange() returns, so change them together.
    const Matrix4x4 projection = glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    viewProj_ = projection * view;
}

PixelRect GlShadowMap::TexelsOf(const std::vector<Bounds>& boxes) const {
    ScreenArea area(viewProj_, size_, size_);
    for (const Bounds& box : boxes) area.Add(box);
    return area.Pixels();
}

void GlShadowMap::Begin(const PixelRect& drawn) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    if (!written_.empty()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(written_.x, written_.y, written_.width, written_.height);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // Nothing scissors the draws that follow, so they must stay within `drawn`: depths outside it
    // would escape the next clear.
    written_ = drawn;
}

void GlShadowMap::BeginWithin(const PixelRect& texels) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(texels.x, texels.y, texels.width, texels.height);
    glClear(GL_DEPTH_BUFFER_BIT);
    written_ = Hull(written_, texels);
}

Matrix4x4 GlShadowMap::textureMatrix() const {
    // Halving, then adding 0.5, takes clip -1..1 to 0..1, for the depth as well as for x and y.
    const Matrix4x4 bias =
        glm::translate(Matrix4x4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4x4(1.0f), Vector3(0.5f));
    return bias * viewProj_;
}

}  // namespace spool
