/*
 * Takes each frame from the scene to the backend. Particles advance first, then the view source
 * fills the view, the collector gathers the scene, and overlay sources append their items in the
 * order they were added. The finished list is compared with the record of the last drawn one,
 * which decides whether the backend draws or keeps its image.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/DebugLines.h"
#include "platform/render/FrameCollector.h"
#include "platform/render/MainCameraView.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PngWriter.h"

namespace spool {

RenderSystem::RenderSystem(RenderBackend* backend) : backend_(backend), viewSource_(&MainCameraView) {
    frame_.width = 540;
    frame_.height = 960;
}

void RenderSystem::SetScreenSize(int width, int height) {
    // At least one pixel each way, so the aspect ratio never divides by zero.
    frame_.width = std::max(width, 1);
    frame_.height = std::max(height, 1);
}

void RenderSystem::RemoveOverlaySource(OverlaySource* source) {
    std::erase(overlays_, source);
}

void RenderSystem::SimulateParticles(Runtime& runtime) {
    const float dt = runtime.time().deltaTime;
    for (ParticleSystem* system : runtime.FindObjectsOfType<ParticleSystem>()) system->Simulate(dt);
}

void RenderSystem::RenderNow(Runtime& runtime) {
    // Without a view the scene lists are emptied, but the overlay is still built below, so the UI
    // shows even with no camera.
    if (!viewSource_ || !viewSource_(frame_.view)) {
        frame_.Clear();
    } else {
        FrameCollector::Collect(runtime, frame_);
    }
    for (OverlaySource* source : overlays_)
        source->BuildOverlay(runtime, frame_.width, frame_.height, frame_.overlay);
    // The list is already complete here, so lastFrame() works without a backend.
    if (!backend_) return;
    // Asked before drawing to allow a skip, and again afterwards, because drawing can change the
    // answer.
    const bool reusable = backend_->CanReuseLastImage();
    if (reusable && drawn_.Matches(frame_)) {
        backend_->KeepLastImage();
        ++framesReused_;
        return;
    }
    if (!backend_->BeginFrame(frame_.width, frame_.height)) {
        // Forgetting the record keeps a later identical frame from being skipped after this failed
        // start.
        drawn_.Clear();
        return;
    }
    backend_->Draw(frame_);
    backend_->EndFrame();
    ++framesRendered_;
    // Kept only where a later frame may be skipped; the first frame of such a backend is drawn.
    if (backend_->CanReuseLastImage())
        drawn_.Record(frame_);
    else
        drawn_.Clear();
}

void RenderSystem::OnRender(Runtime& runtime) {
    SimulateParticles(runtime);
    RenderNow(runtime);
}

// RenderNow leaves the debug lines alone, so they last until the frame ends.
void RenderSystem::OnFrameEnd(Runtime&) {
    DebugLines::Clear();
}

bool RenderSystem::CaptureFrame(const std::string& path, std::string& error) {
    FramePixels pixels;
    if (!backend_ || !backend_->ReadPixels(pixels)) {
        error = path + ": no frame to capture (the " + std::string(backend_ ? backend_->name() : "missing") +
                " renderer keeps no pixels)";
        return false;
    }
    return PngWriter::Write(path, pixels, error);
}

}  // namespace spool
