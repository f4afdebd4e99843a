#pragma once
// The view of the scene's main camera.
#include "platform/render/RenderView.h"

namespace spool {

/// Fills `view` from Camera::main() (pose, field of view, clip planes); false when the scene
/// has no main camera. The default view source of the render system.
bool MainCameraView(RenderView& view);

}  // namespace spool
