#pragma once
// The part of the page's animation frame that needs no browser: step the game, then decide
// whether the canvas is shown a new image.
#include "platform/backend/window/PresentSkip.h"

namespace spool {

class RenderSystem;
class Runtime;

/// The canvas keeps its drawing buffer between animation frames, so a frame the render system
/// did not draw (nothing changed) is not presented: no copy to the canvas and no composite of
/// a new image. The first frame, a frame drawn anew and the first frame after the drawing
/// buffer was resized (which clears it) are presented.
class WebFrameStep {
public:
    /// The drawing buffer got a new size and lost its image.
    void CanvasResized() { presents_.ImageLost(); }
    /// Steps the runtime by `dt`; true when this frame's image must be presented.
    bool Run(Runtime& runtime, const RenderSystem& renderSystem, float dt);
    const PresentSkip& presents() const { return presents_; }

private:
    PresentSkip presents_;
};

}  // namespace spool
