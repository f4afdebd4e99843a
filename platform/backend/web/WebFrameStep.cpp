/*
 * Detects whether a step drew anything by comparing the render system's frame count before and
 * after it.
 */
#include "platform/backend/web/WebFrameStep.h"

#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"

namespace spool {

bool WebFrameStep::Run(Runtime& runtime, const RenderSystem& renderSystem, float dt) {
    const long drawnBefore = renderSystem.framesRendered();
    runtime.Step(dt);
    return presents_.ShouldPresent(renderSystem.framesRendered() != drawnBefore);
}

}  // namespace spool
