/*
 * Computes world boxes for mesh draws and empties the draw list for reuse.
 */
#include "platform/render/RenderFrame.h"

namespace spool {

Bounds MeshDraw::WorldBounds() const {
    const Bounds& local = mesh->bounds;
    Bounds world(math::MultiplyPoint(localToWorld, local.center), Vector3(0));
    // Rotation can make any corner the outermost one, so all eight are tried; corner 5 (binary
    // 101) is +x, -y, +z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        world.Encapsulate(math::MultiplyPoint(localToWorld, local.center + local.extents * sign));
    }
    return world;
}

// Size and view are kept.
void RenderFrame::Clear() {
    meshes.clear();
    sprites.clear();
    particles.clear();
    lines.clear();
    overlay.clear();
    light = {};
}

}  // namespace spool
