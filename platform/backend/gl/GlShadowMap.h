#pragma once
// The depth map of the directional light, for shadows.
#include <epoxy/gl.h>

#include "platform/math/Geometry.h"

namespace spool {

/// A square depth texture seen from the light with an orthographic projection that covers a
/// given world box. Sampled with depth comparison (hardware-filtered edges).
class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    bool Create(int size);
    /// Aims the light's view at `area` along `lightDirection` and binds the map for drawing.
    void Begin(const Vector3& lightDirection, const Bounds& area);
    /// World to light clip space (for drawing casters).
    const Matrix4x4& lightViewProj() const { return viewProj_; }
    /// World to shadow-map texture space (x, y in [0, 1], z the depth to compare).
    Matrix4x4 textureMatrix() const;
    GLuint texture() const { return depth_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    Matrix4x4 viewProj_{1.0f};
};

}  // namespace spool
