#pragma once
// A render backend that keeps its image between frames, as the GPU's does, and draws nothing.
#include "platform/render/RenderBackend.h"

namespace spool::testing {

/// Keeps its image: a frame the render system finds unchanged is not drawn again.
class KeepingBackend : public RenderBackend {
public:
    const char* name() const override { return "keeping"; }
    bool BeginFrame(int, int) override { return true; }
    void Draw(const RenderFrame&) override {}
    void EndFrame() override {}
    bool ReadPixels(FramePixels&) override { return false; }
    bool CanReuseLastImage() const override { return true; }
};

}  // namespace spool::testing
