#pragma once
// Supplies the screen overlay (the UI) of a frame.
#include <vector>

#include "platform/render/RenderFrame.h"

namespace spool {

class Runtime;

/// Appends overlay items for a screen of `width` × `height` pixels, in drawing order.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual void BuildOverlay(Runtime& runtime, int width, int height, std::vector<OverlayItem>& out) = 0;
};

}  // namespace spool
