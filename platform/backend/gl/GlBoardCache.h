#pragma once
// The board as last drawn without shadows, kept while the view does not change.
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "platform/backend/gl/PixelRect.h"
#include "platform/backend/gl/ShadowContents.h"
#include "platform/math/Geometry.h"

namespace spool {

/// What the cached board image depends on.
struct BoardCacheKey {
    Matrix4x4 viewProj{0.0f};
    const void* material = nullptr;
    Vector4 color{0};
    std::uint64_t textureVersion = 0;
    int width = 0, height = 0;
    /// Views closer than about a tenth of a pixel count as the same (ScreenArea::SameView).
    bool operator==(const BoardCacheKey& other) const;
};

/// A single-sample colour image of the screen's size holding the board: paper, vignette and
/// the strips' shadows. The board fills the screen, so shading it every frame would cost every
/// pixel; while the camera holds still one copy of this image replaces that, and when only the
/// shadows move, just the pixels they can reach are shaded again. The shadows are soft (their
/// narrowest penumbra spans several pixels), so they are filtered at a quarter of the
/// resolution into a mask that the paper is darkened by: the costly filter runs for one pixel
/// in sixteen.
class GlBoardCache {
public:
    GlBoardCache() = default;
    ~GlBoardCache();
    GlBoardCache(const GlBoardCache&) = delete;
    GlBoardCache& operator=(const GlBoardCache&) = delete;

    /// Whether the image holds the board for `key`.
    bool Holds(const BoardCacheKey& key) const { return valid_ && key == key_; }
    const BoardCacheKey& key() const { return key_; }
    /// Binds the image for drawing when it holds the board for `key`.
    bool Bind(const BoardCacheKey& key) const;
    /// The casters whose shadows the image was last shaded with, and the shadow map drawn then.
    ShadowContents shadedContents;
    std::uint64_t shadowGeneration = 0;
    /// Makes the image `key.width` × `key.height`, binds it for drawing and records `key`;
    /// false when the framebuffer cannot be made.
    bool BeginRedraw(const BoardCacheKey& key);
    /// The image as a texture (nearest texel, one per pixel); 0 before the first redraw.
    GLuint texture() const { return color_; }
    /// Copies the image into the framebuffer `target` (bound for drawing afterwards).
    void CopyTo(GLuint target) const;
    /// Copies the pixels of `rect` only.
    void CopyTo(GLuint target, const PixelRect& rect) const;
    /// Binds the low-resolution shadow mask for drawing (made with the image); false when its
    /// framebuffer cannot be made.
    bool BindMask();
    /// The mask as a texture (filtered linearly) and its size.
    GLuint maskTexture() const { return maskColor_; }
    int maskWidth() const { return (width_ + kMaskStep - 1) / kMaskStep; }
    int maskHeight() const { return (height_ + kMaskStep - 1) / kMaskStep; }
    /// Pixels per mask texel along each side.
    static constexpr int kMaskStep = 4;
    /// Forgets the image (the next frame redraws it).
    void Invalidate() { valid_ = false; }

private:
    GLuint fbo_ = 0, color_ = 0;
    GLuint maskFbo_ = 0, maskColor_ = 0;
    int maskMadeWidth_ = 0, maskMadeHeight_ = 0;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    BoardCacheKey key_;
};

}  // namespace spool
