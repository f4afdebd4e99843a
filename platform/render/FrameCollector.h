#pragma once
// Walks the loaded scenes and fills a RenderFrame.
#include "platform/render/RenderFrame.h"

namespace spool {

class Runtime;

/// Collects the draws of every active renderer, the first active light, live particles and
/// this frame's debug lines, and marks each mesh renderer visible when the view sees its
/// bounds. Works the same whether or not a GPU draws the result.
class FrameCollector {
public:
    /// Refills `frame` (keeping its size and view) from the runtime's scenes.
    static void Collect(Runtime& runtime, RenderFrame& frame);
};

}  // namespace spool
