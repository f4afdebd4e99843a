#pragma once
// The backend of machines without a GPU.
#include "platform/render/RenderBackend.h"

namespace spool {

/// Draws nothing: runs every scenario on a machine without a GPU.
class NullRenderBackend : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    bool BeginFrame(int, int) override { return true; }
    void Draw(const RenderFrame&) override {}
    void EndFrame() override {}
    bool ReadPixels(FramePixels&) override { return false; }
};

}  // namespace spool
