/*
 * Forwards each render call to a GL renderer when one could be made and otherwise answers as a
 * backend that draws nothing. Create decides this once, and afterwards every method only tests
 * whether gl_ is set. The EGL context is made first and torn down last, since the renderer's GL
 * objects live in it.
 */
#include "platform/backend/headless/HeadlessRenderer.h"

#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/headless/EglSurfacelessContext.h"
#include "platform/log/Log.h"

namespace spool {

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::Create(const GlRendererOptions& options, bool allowGpu) {
    std::unique_ptr<HeadlessRenderer> self(new HeadlessRenderer());
    if (!allowGpu) {
        self->reason_ = "the GPU was not asked for";
        return self;
    }
    std::string error;
    self->context_ = EglSurfacelessContext::Create(error);
    // Without a context the renderer is not tried, so error still holds the EGL cause; otherwise
    // it comes from the renderer.
    if (self->context_) self->gl_ = GlRenderer::Create(options, error);
    if (!self->gl_) {
        self->context_.reset();
        self->reason_ = error;
        Log::Warning("Headless renderer: " + error + "; frames are not drawn");
    }
    return self;
}

HeadlessRenderer::~HeadlessRenderer() {
    // The renderer's GL objects go while their context is still current.
    if (context_) context_->MakeCurrent();
    gl_.reset();
    context_.reset();
}

const char* HeadlessRenderer::name() const {
    return gl_ ? "gl" : "null";
}

bool HeadlessRenderer::BeginFrame(int width, int height) {
    // The null fallback reports success here, while ReadPixels reports failure because there is no
    // image.
    return gl_ ? gl_->BeginFrame(width, height) : true;
}

void HeadlessRenderer::Draw(const RenderFrame& frame) {
    if (gl_) gl_->Draw(frame);
}

bool HeadlessRenderer::CanReuseLastImage() const { return gl_ && gl_->CanReuseLastImage(); }

void HeadlessRenderer::KeepLastImage() {
    if (gl_) gl_->KeepLastImage();
}

void HeadlessRenderer::ForgetCaches() {
    if (gl_) gl_->ForgetCaches();
}

void HeadlessRenderer::EndFrame() {
    if (gl_) gl_->EndFrame();
}

bool HeadlessRenderer::ReadPixels(FramePixels& out) {
    return gl_ && gl_->ReadPixels(out);
}

}  // namespace spool
