#include "platform/render/RenderView.h"

#include <glm/gtc/matrix_transform.hpp>

namespace spool {

Matrix4x4 RenderView::Projection(float aspect) const {
    // The camera looks along +z; GL's eye space looks along -z.
    const Matrix4x4 flipZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearClip, farClip) *
           flipZ;
}

Matrix4x4 RenderView::ViewProjection(float aspect) const {
    return Projection(aspect) * worldToCamera;
}

bool RenderView::Sees(const Bounds& b, float aspect) const {
    const Matrix4x4 m = glm::transpose(ViewProjection(aspect));
    // The six clip planes (row combinations of the matrix); the box is outside when its
    // most positive corner lies behind one of them.
    const Vector4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const Vector4& p : planes) {
        Vector3 n(p);
        Vector3 corner(n.x >= 0 ? b.max().x : b.min().x, n.y >= 0 ? b.max().y : b.min().y,
                       n.z >= 0 ? b.max().z : b.min().z);
        if (glm::dot(n, corner) + p.w < 0) return false;
    }
    return true;
}

RenderView RenderView::LookingAt(const Vector3& position, const Vector3& forward, float fieldOfView) {
    RenderView view;
    view.position = position;
    view.fieldOfView = fieldOfView;
    Matrix4x4 cameraToWorld = math::TRS(position, math::LookRotation(forward), Vector3(1));
    view.worldToCamera = glm::inverse(cameraToWorld);
    return view;
}

}  // namespace spool
