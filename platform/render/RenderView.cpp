/*
 * Builds the matrices that take world points to clip space, and tests boxes against the resulting
 * view volume.
 */
#include "platform/render/RenderView.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ViewVolume.h"

namespace spool {

Matrix4x4 RenderView::Projection(float aspect) const {
    // The camera looks along +z; GL's eye space looks along -z.
    const Matrix4x4 flipZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    // A point at camera z = 5 is flipped to -5, in front of the eye for glm::perspective. A
    // non-positive aspect falls back to 1.
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearClip, farClip) *
           flipZ;
}

Matrix4x4 RenderView::ViewProjection(float aspect) const {
    return Projection(aspect) * worldToCamera;
}

bool RenderView::Sees(const Bounds& b, float aspect) const {
    return ViewVolume(*this, aspect).Sees(b);
}

RenderView RenderView::LookingAt(const Vector3& position, const Vector3& forward, float fieldOfView) {
    RenderView view;
    view.position = position;
    view.fieldOfView = fieldOfView;
    // The camera's pose maps camera to world, so its inverse is the view matrix. Clip distances
    // and background keep their defaults.
    Matrix4x4 cameraToWorld = math::TRS(position, math::LookRotation(forward), Vector3(1));
    view.worldToCamera = glm::inverse(cameraToWorld);
    return view;
}

}  // namespace spool
