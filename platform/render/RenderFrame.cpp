#include "platform/render/RenderFrame.h"

namespace spool {

void RenderFrame::Clear() {
    meshes.clear();
    sprites.clear();
    particles.clear();
    lines.clear();
    overlay.clear();
    light = {};
}

}  // namespace spool
