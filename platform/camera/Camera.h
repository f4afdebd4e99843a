#pragma once
// The perspective camera the scene is seen through, and the world ↔ screen conversions.
#include "platform/core/Component.h"
#include "platform/math/Geometry.h"

namespace spool {

/// A perspective camera at its object's world pose, looking along its local +z (the world is
/// left-handed; the object's scale is ignored). Screen points are in pixels from the
/// bottom-left corner of the screen, with z the distance in world units in front of the
/// camera, measured along its forward axis. Viewport points are the same with x and y in
/// [0, 1] across the screen.
class Camera final : public Component {
public:
    Camera();
    ~Camera() override;

    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    /// fieldOfView, nearClipPlane, farClipPlane.
    void describe(Fields& fields) override;

    /// Width / height: the screen's unless set with SetAspect.
    float aspect() const;
    /// Fixes the aspect ratio (a value that is not positive is refused); ResetAspect follows
    /// the screen again.
    void SetAspect(float aspect);
    void ResetAspect() { aspect_ = 0; }

    /// Size of the screen area the camera draws to, in pixels (the whole screen).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Pixel size after dynamic resolution scaling (there is none: the same as pixelWidth/Height).
    int scaledPixelWidth() const { return pixelWidth(); }
    int scaledPixelHeight() const { return pixelHeight(); }

    /// World to camera space: the camera at the origin looking along +z, left-handed.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    /// Camera space to clip space, with camera +z mapped to the clip depth range [-1, 1].
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the near plane through the screen point (its z is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    /// The first active and enabled camera whose object is tagged "MainCamera", or nullptr.
    /// Looks only at the cameras that exist, not through the scene.
    static Camera* main();

private:
    float aspect_ = 0;  // 0: follow the screen
};

}  // namespace spool
