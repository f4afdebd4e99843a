#pragma once
// Which pixels of the kept world image a new frame changes.
#include <cstdint>
#include <vector>

#include "platform/backend/gl/PixelRect.h"
#include "platform/backend/gl/ShadowContents.h"
#include "platform/render/FrameRecord.h"
#include "platform/render/RenderFrame.h"

namespace spool {

/// The pixels each of a frame's world draws can touch, in the order of the frame's lists.
struct DrawAreas {
    std::vector<PixelRect> meshes, sprites, particles, lines;
    /// Computes them for `frame` seen through `viewProj` on a `width` × `height` screen.
    static DrawAreas Of(const RenderFrame& frame, const Matrix4x4& viewProj, int width, int height);
};

/// What each of a frame's world draws shows (FrameRecord's states), in the order of its lists:
/// two frames whose states are equal draw the same pixels.
struct DrawStates {
    std::vector<FrameRecord::MeshState> meshes;
    std::vector<FrameRecord::SpriteState> sprites;
    std::vector<FrameRecord::ParticleState> particles;
    std::vector<FrameRecord::LineState> lines;
    static DrawStates Of(const RenderFrame& frame);
};

/// The world image is the frame before its overlay: board, meshes, sprites, particles, lines.
/// It is kept from frame to frame, and WorldDamage remembers what it shows: the view it was
/// drawn from and each draw with the pixels it covered. A new frame needs drawing again only
/// where a draw that changed lay or now lies; while one strip folds the rest of the screen
/// stays as it was. A new view, screen size, light or background, or draws added, removed or
/// put in another order, make the whole image stale.
class WorldDamage {
public:
    struct Damage {
        bool whole = true;
        std::vector<PixelRect> rects;  // none overlapping; empty when nothing changed
    };

    /// `rects` merged into a damage; the whole image when they cover so much of the
    /// `width` × `height` screen that drawing only them would save nothing.
    static Damage Merged(std::vector<PixelRect> rects, int width, int height);
    /// What must be drawn again to show `frame`, given its draws' states and the pixels they
    /// can touch.
    Damage Compare(const RenderFrame& frame, const Matrix4x4& viewProj, const DrawStates& states,
                   const DrawAreas& areas) const;
    /// Remembers `frame` as the one the image now shows. After a partial redraw the view is
    /// kept as it was: a view creeping by less than the tolerance at each step is measured
    /// from the view the image was drawn from, so it is drawn as soon as it adds up.
    void Record(const RenderFrame& frame, const Matrix4x4& viewProj, DrawStates states, DrawAreas areas,
                bool wholeDrawn);
    /// Forgets the image (the next frame draws it whole).
    void Invalidate() { valid_ = false; }
    bool valid() const { return valid_; }

    /// The casters whose shadows the image was shaded with, and the depth map drawn then.
    ShadowContents shadedContents;
    std::uint64_t shadowGeneration = 0;
    bool shadowsShaded = false;

private:
    bool SameStage(const RenderFrame& frame, const Matrix4x4& viewProj) const;

    bool valid_ = false;
    int width_ = 0, height_ = 0;
    Matrix4x4 viewProj_{0.0f};
    Color background_;
    FrameLight light_;
    DrawStates states_;
    DrawAreas areas_;
};

}  // namespace spool
