/*
 * Copies the main camera's pose and lens values into a view.
 */
#include "platform/render/MainCameraView.h"

#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"

namespace spool {

bool MainCameraView(RenderView& view) {
    Camera* camera = Camera::main();
    // On failure the view stays untouched; on success, fields not assigned below, such as
    // background, keep their values.
    if (!camera) return false;
    view.worldToCamera = camera->worldToCameraMatrix();
    view.position = camera->transform()->position();
    view.fieldOfView = camera->fieldOfView;
    view.nearClip = camera->nearClipPlane;
    view.farClip = camera->farClipPlane;
    return true;
}

}  // namespace spool
