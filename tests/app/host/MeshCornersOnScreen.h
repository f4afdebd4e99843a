#pragma once
// Where the drawn meshes of a subtree lie on the screen, for the layout tests.
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace spool::testing {

/// Calls `add(screenPoint)` for the eight corners of the world box of every mesh under `root`
/// that is drawn (active, its renderer on, a mesh to draw), seen through `camera`.
template <class Add>
void ForEachMeshCornerOnScreen(GameObject& root, const Camera& camera, Add&& add) {
    root.ForEachInSubtree([&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        auto* renderer = go->GetComponent<MeshRenderer>();
        auto* filter = go->GetComponent<MeshFilter>();
        if (!renderer || !renderer->enabled() || !filter || !filter->sharedMesh()) return;
        const Bounds b = renderer->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                               (corner & 4) ? 1.0f : -1.0f);
            add(camera.WorldToScreenPoint(b.center + b.extents * sign));
        }
    });
}

}  // namespace spool::testing
