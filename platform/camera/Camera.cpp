#include "platform/camera/Camera.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/serialize/Fields.h"

namespace spool {

void Camera::describe(Fields& f) {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    return float(Screen::width()) / float(Screen::height());
}

void Camera::SetAspect(float aspect) {
    if (!(aspect > 0) || !std::isfinite(aspect)) {
        Log::Warning(Log::Format(
            "Camera.SetAspect: {0} is not an aspect ratio; it must be a positive width / height", aspect));
        return;
    }
    aspect_ = aspect;
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return math::TRS(transform()->position(), transform()->rotation(), Vector3(1));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return glm::inverse(cameraToWorldMatrix());
}

Matrix4x4 Camera::projectionMatrix() const {
    // GL's eye space looks along −z; ours along +z.
    const Matrix4x4 flipZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane) * flipZ;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 c = math::MultiplyPoint(worldToCameraMatrix(), world);
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // A point in the camera's own plane (z = 0) has no image; it maps to infinity like any
    // perspective division by zero. Points behind the camera come out mirrored, with z < 0.
    return {0.5f + 0.5f * c.x / (c.z * tanHalf * aspect()), 0.5f + 0.5f * c.y / (c.z * tanHalf), c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const Vector3 c((v.x - 0.5f) * 2 * v.z * tanHalf * aspect(), (v.y - 0.5f) * 2 * v.z * tanHalf, v.z);
    return math::MultiplyPoint(cameraToWorldMatrix(), c);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint({s.x / float(pixelWidth()), s.y / float(pixelHeight()), s.z});
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    const Vector3 onUnit = ViewportToWorldPoint({v.x, v.y, 1.0f});
    // Both points lie on the line from the eye; their difference is its direction.
    return Ray(onNear, onUnit - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay({s.x / float(pixelWidth()), s.y / float(pixelHeight()), 0});
}

namespace {
// Every camera that exists, in the order they were made; a scene holds one or two.
std::vector<Camera*>& AllCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

bool InRunningScene(const Camera& camera) {
    Runtime* rt = Runtime::Current();
    const GameObject* go = camera.gameObject();
    if (!rt || !go || !go->scene()) return false;
    return go->scene() == &rt->activeScene() || go->scene() == &rt->persistentScene();
}
}  // namespace

Camera::Camera() { AllCameras().push_back(this); }

Camera::~Camera() { std::erase(AllCameras(), this); }

Camera* Camera::main() {
    Camera* found = nullptr;
    for (Camera* c : AllCameras()) {
        if (!c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera") || !InRunningScene(*c)) continue;
        // Two candidates: "first" means first in the scene's component order, which only the
        // runtime knows.
        if (found) {
            for (Camera* inOrder : FindObjectsOfType<Camera>())
                if (inOrder->isActiveAndEnabled() && inOrder->gameObject()->CompareTag("MainCamera")) return inOrder;
        }
        found = c;
    }
    return found;
}

}  // namespace spool
