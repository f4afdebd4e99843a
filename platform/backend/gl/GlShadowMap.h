#pragma once
// The depth map of the directional light, for shadows.
#include <vector>

#include <epoxy/gl.h>

#include "platform/backend/gl/PixelRect.h"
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
    /// Aims the light's view at `area` along `lightDirection`.
    void Aim(const Vector3& lightDirection, const Bounds& area);
    /// The texels the given world boxes can cover, seen from the light as last aimed.
    PixelRect TexelsOf(const std::vector<Bounds>& boxes) const;
    /// Binds the map for drawing within `drawn` and clears what earlier draws left. Texels
    /// outside every earlier draw still hold the far depth, so only those are cleared: a map
    /// whose casters cover a small part of it costs a small clear.
    void Begin(const PixelRect& drawn);
    /// Binds the map for drawing again within `texels` only, as last aimed: clears them and
    /// leaves the scissor on them (the caller turns it off), so the rest of the map keeps its
    /// depths.
    void BeginWithin(const PixelRect& texels);
    /// World to light clip space (for drawing casters).
    const Matrix4x4& lightViewProj() const { return viewProj_; }
    /// World to shadow-map texture space (x, y in [0, 1], z the depth to compare).
    Matrix4x4 textureMatrix() const;
    GLuint texture() const { return depth_; }
    /// World units between the nearest and the farthest depth of the map.
    float depthRange() const { return 3.0f * radius_; }
    /// Texture units per world unit across the map.
    float uvPerUnit() const { return 0.5f / radius_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    /// Texels that may hold something other than the far depth (all of a new texture).
    PixelRect written_;
    Matrix4x4 viewProj_{1.0f};
    float radius_ = 1.0f;
};

}  // namespace spool
