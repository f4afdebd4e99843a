#pragma once
// Turns the canvases of the loaded scenes into the frame's screen overlay.
#include <vector>

#include "platform/render/OverlaySource.h"

namespace spool {

class Canvas;

/// The UI's overlay source: every active canvas, lowest sortingOrder first (ties in scene
/// order), each drawn depth-first so children cover their parents. Images become quads
/// (sprite, colour, horizontal fill), texts become text items sized by the canvas scale.
class UiOverlay : public OverlaySource {
public:
    void BuildOverlay(Runtime& runtime, int width, int height, std::vector<OverlayItem>& out) override;

    /// The active canvases in drawing order.
    static std::vector<Canvas*> CanvasesInDrawOrder(Runtime& runtime);
};

}  // namespace spool
