#pragma once
// Settings of the GL renderer.
#include <string>

namespace spool {

/// Settings of a GlRenderer.
struct GlRendererOptions {
    /// The TrueType font of the overlay's texts; texts are skipped (with one warning) without it.
    std::string fontPath;
    /// The rounded, heavier face of titles and buttons; their texts use `fontPath` without it.
    std::string titleFontPath;
    /// Samples per pixel of the frame (clamped to what the GPU offers).
    int samples = 4;
    /// Side of the light's depth map in texels; 0 switches shadows off.
    int shadowMapSize = 1024;
    /// While shadow casters move frame after frame, draw their depth map every other frame
    /// (the shadow trails by at most a frame; at rest it is exact again at once).
    bool halveShadowRateWhileMoving = true;
    /// Light every lit surface receives regardless of the light's direction.
    float ambient = 0.45f;
};

}  // namespace spool
