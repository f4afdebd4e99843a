#pragma once
// Where a frame is seen from.
#include "platform/math/Geometry.h"

namespace spool {

/// A perspective view. `worldToCamera` is left-handed like the world (the camera looks along
/// its local +z); the renderer flips z into GL's clip space.
struct RenderView {
    Matrix4x4 worldToCamera{1.0f};
    Vector3 position{0, 0, -10};
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};

    /// Camera space to GL clip space for this aspect (width / height), z flipped.
    Matrix4x4 Projection(float aspect) const;
    /// World to GL clip space.
    Matrix4x4 ViewProjection(float aspect) const;
    /// Whether any part of the world box lies inside the view volume.
    bool Sees(const Bounds& worldBounds, float aspect) const;
    /// A view at `position` looking along `forward`.
    static RenderView LookingAt(const Vector3& position, const Vector3& forward, float fieldOfView = 60.0f);
};

}  // namespace spool
