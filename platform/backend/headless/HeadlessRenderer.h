#pragma once
// Picks the renderer of runs without a window: the GL renderer on a surfaceless context when
// the machine can, the null renderer otherwise.
#include <memory>
#include <string>

#include "platform/backend/gl/GlRendererOptions.h"
#include "platform/render/RenderBackend.h"

namespace spool {

class EglSurfacelessContext;
class GlRenderer;

/// A render backend for headless runs. With a GPU (or Mesa's software rasteriser) it draws
/// through GlRenderer into its own framebuffer, so frames can be captured as PNG files; when
/// the context or the renderer cannot be made it quietly becomes the null backend (a warning
/// in the log says why), and every scenario still runs.
class HeadlessRenderer : public RenderBackend {
public:
    /// Tries the GPU path unless `allowGpu` is false.
    static std::unique_ptr<HeadlessRenderer> Create(const GlRendererOptions& options, bool allowGpu = true);
    ~HeadlessRenderer() override;

    /// Whether frames are really drawn (false: the null fallback).
    bool hasGpu() const { return gl_ != nullptr; }
    /// Why the GPU path is not used ("" when it is).
    const std::string& fallbackReason() const { return reason_; }
    GlRenderer* gl() const { return gl_.get(); }

    const char* name() const override;
    bool BeginFrame(int width, int height) override;
    void Draw(const RenderFrame& frame) override;
    void EndFrame() override;
    bool ReadPixels(FramePixels& out) override;
    bool CanReuseLastImage() const override;
    void KeepLastImage() override;
    void ForgetCaches() override;

private:
    HeadlessRenderer() = default;
    std::unique_ptr<EglSurfacelessContext> context_;
    std::unique_ptr<GlRenderer> gl_;
    std::string reason_;
};

}  // namespace spool
