#include "platform/render/ViewVolume.h"

#include "platform/render/RenderView.h"

namespace spool {

ViewVolume::ViewVolume(const RenderView& view, float aspect) {
    const Matrix4x4 m = glm::transpose(view.ViewProjection(aspect));
    // Row combinations of the view-projection matrix.
    planes_[0] = m[3] + m[0];
    planes_[1] = m[3] - m[0];
    planes_[2] = m[3] + m[1];
    planes_[3] = m[3] - m[1];
    planes_[4] = m[3] + m[2];
    planes_[5] = m[3] - m[2];
}

bool ViewVolume::Sees(const Bounds& b) const {
    // The box is outside when its most positive corner lies behind one of the planes.
    for (const Vector4& p : planes_) {
        const Vector3 n(p);
        const Vector3 corner(n.x >= 0 ? b.max().x : b.min().x, n.y >= 0 ? b.max().y : b.min().y,
                             n.z >= 0 ? b.max().z : b.min().z);
        if (glm::dot(n, corner) + p.w < 0) return false;
    }
    return true;
}

}  // namespace spool
