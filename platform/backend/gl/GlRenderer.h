#pragma once
// The OpenGL ES 3.0 renderer: lit meshes with shadows, transparency, sprites, particles,
// debug lines and the overlay, drawn into its own multisampled framebuffer.
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gl/FontAtlas.h"
#include "platform/backend/gl/GlBoardCache.h"
#include "platform/backend/gl/GlFramebuffer.h"
#include "platform/backend/gl/GlImmediate.h"
#include "platform/backend/gl/GlMeshCache.h"
#include "platform/backend/gl/GlProgram.h"
#include "platform/backend/gl/GlRendererOptions.h"
#include "platform/backend/gl/GlShadowMap.h"
#include "platform/backend/gl/ScreenArea.h"
#include "platform/backend/gl/ShadowContents.h"
#include "platform/backend/gl/GlTextureCache.h"
#include "platform/backend/gl/WorldDamage.h"
#include "platform/render/RenderBackend.h"

namespace spool {

/// Counters of the last frame.
struct GlFrameStats {
    int drawCalls = 0;
    std::size_t uploadedBytes = 0;
    /// Pixels of the world image drawn again (all of them when it was drawn whole).
    long long worldPixelsDrawn = 0;
    /// The world was drawn at half the resolution, the view still moving.
    bool gliding = false;
};

/// Draws frames with a current GL ES 3.0 context (made by the window or headless backend).
/// The world is drawn multisampled within the pixels its draws can touch and resolved into the
/// world image, which is kept: a later frame draws again only the pixels that its changed draws
/// cover (WorldDamage), so a fold costs the folding strip's pixels, not the screen's. The
/// overlay goes on a copy of the world image.
/// Shaders by material: "Lit" and "Masked" lit and shadowed, "Unlit", "PicturePaint" and
/// "Sprite" unlit ("PicturePaint" with a texture draws only the texels whose alpha, their paint
/// level, is reached by 1 + the main texture offset's y), "DashedLine" unlit with every other
/// stripe along u cut away (the float "_DashCount", default 8, sets the stripes per unit of u);
/// any other name draws as "Lit". The float "_EdgeLine" (0 to 1) darkens a lit surface along
/// v = 0 and 1 by that much.
/// "Board" is the surface under everything: drawn first, evenly lit, never hiding anything and
/// never counted in the multisampled area (a quad filling the screen has no edges to smooth);
/// floats "_Vignette" (darkening at the screen's corners) and "_Penumbra" (shadow widening
/// per unit of caster height), colour "_ShadowColor" via the floats "_ShadowR/G/B".
class GlRenderer : public RenderBackend {
public:
    /// Builds the programs and buffers; nullptr with `error` when the context cannot serve.
    static std::unique_ptr<GlRenderer> Create(const GlRendererOptions& options, std::string& error);
    ~GlRenderer() override;

    const char* name() const override { return "gl"; }
    bool BeginFrame(int width, int height) override;
    void Draw(const RenderFrame& frame) override;
    void EndFrame() override;
    bool ReadPixels(FramePixels& out) override;
    /// True after a finished frame whose shadows were final (not put off to the next frame).
    /// A frame drawn at half the resolution while the view moved is not kept either.
    bool CanReuseLastImage() const override { return frameFinished_ && !shadowPutOff_ && !glidingImage_; }
    /// Counts the kept frame as one at rest: nothing uploaded or drawn, casters not moving.
    void KeepLastImage() override;
    /// Drops the world and board images and the depth map; the next frame draws all of them
    /// and is not skipped.
    void ForgetCaches() override;

    /// Copies the finished frame to the window's framebuffer (0), scaled to its size.
    void Present(int windowWidth, int windowHeight);
    /// Waits until the GPU has finished every command given so far.
    void Finish() { glFinish(); }
    const GlFrameStats& stats() const { return stats_; }
    /// Samples per pixel actually used.
    int samples() const { return samples_; }

private:
    explicit GlRenderer(const GlRendererOptions& options);
    bool Init(std::string& error);

    /// The rectangles the world's draws can touch, none overlapping.
    std::vector<PixelRect> WorldAreas(const RenderFrame& frame) const;
    /// Draws the whole world image: the board, then the world's areas multisampled.
    void DrawWholeWorld(const RenderFrame& frame);
    /// Draws the whole world image at half the resolution and scales it up; false when its
    /// framebuffer cannot be made.
    bool DrawGlidingWorld(const RenderFrame& frame);
    /// Draws the world image again within `damage` only; false when the board image cannot
    /// serve (the whole image must be drawn then).
    bool DrawDamaged(const RenderFrame& frame, const std::vector<PixelRect>& damage);
    /// What the world image needs drawn again: the changed draws and, when the depth map was
    /// drawn anew, the pixels whose shadows changed.
    WorldDamage::Damage DamageOf(const RenderFrame& frame, const DrawStates& states);
    /// Draws the world within `areas` multisampled and resolves it into the world image.
    void DrawWorld(const RenderFrame& frame, const std::vector<PixelRect>& areas);
    /// The blended meshes, then sprites, particles and lines, over the opaque world drawn within
    /// `areas` (`hull` holds them all); the scissor is left off.
    void DrawBlendedDraws(const RenderFrame& frame, const std::vector<PixelRect>& areas, const PixelRect& hull);
    void BeginImmediate(const Matrix4x4& viewProj);
    void DrawShadowMap(const RenderFrame& frame);
    /// Draws the opaque or transparent meshes within `areas`, each area scissored on its own
    /// with only the draws that reach into it.
    void DrawMeshes(const RenderFrame& frame, bool transparent, const std::vector<PixelRect>& areas);
    /// Draws one mesh with the program its material asks for; a board draw takes `boardProgram`.
    void DrawMesh(const RenderFrame& frame, const MeshDraw& draw, GlProgram* boardProgram = nullptr);
    void SetCulling(int winding, const Matrix4x4& localToWorld);
    void DrawSprites(const RenderFrame& frame);
    void DrawParticles(const RenderFrame& frame);
    void DrawLines(const RenderFrame& frame);
    void DrawOverlay(const RenderFrame& frame);
    /// The pixels the overlay's quads and glyphs cover, none overlapping.
    std::vector<PixelRect> OverlayAreas(const RenderFrame& frame) const;
    void DrawOverlayText(const OverlayItem& item);
    GlProgram& ProgramFor(const Material& material, bool textured);
    /// Mode 0: texture × colour; 1: glyph coverage in red; 2: a round particle.
    void SetImmediateTexture(GLuint texture, int mode);
    /// Draws the board (every "Board" draw) into the bound framebuffer with `program`: the full
    /// board, its paper alone, its shadows into the mask or the paper darkened by the mask.
    /// `behindDrawn` depth-tests it so that it fills only what the drawn meshes left uncovered.
    void DrawBackdrop(const RenderFrame& frame, GlProgram& program, bool behindDrawn = false);
    /// Fills the uncovered pixels of the world's `areas` in the bound multisampled framebuffer
    /// from the cached board image (which must hold this frame's board).
    void DrawBoardImageBehind(const std::vector<PixelRect>& areas);
    /// The board outside the world's areas: the cached paper, then shadows where they can fall.
    void DrawBoardOutsideAreas(const RenderFrame& frame);
    /// Brings the board image up to this frame's view and shadows; false when it cannot be
    /// made, or there is no board.
    bool RefreshBoardImage(const RenderFrame& frame);
    /// The pixels on which one caster's shadow can fall on the board.
    PixelRect ReachOf(const ShadowCaster& caster, const Vector3& lightDirection) const;
    /// The pixels on which the shadows of a depth map's casters can fall on the board.
    std::vector<PixelRect> ShadowReach(const ShadowContents& contents) const;
    /// The pixels whose shadows differ between two depth maps (seen from the same view).
    std::vector<PixelRect> ChangedShadowReach(const ShadowContents& before, const ShadowContents& now) const;
    /// Draws the board with its shadows within `rects` of the board image: the shadows into
    /// the low-resolution mask, then the paper darkened by it.
    void ShadeBoardIn(const RenderFrame& frame, const std::vector<PixelRect>& rects);
    void SetShadowUniforms(GlProgram& program, const RenderFrame& frame, const MeshDraw& draw);

    GlRendererOptions options_;
    std::unique_ptr<GlFramebuffer> framebuffer_;
    std::unique_ptr<GlMeshCache> meshes_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlShadowMap> shadowMap_;
    std::unique_ptr<GlImmediate> immediate_;
    GlProgram lit_, litTextured_, unlit_, unlitTextured_, paint_, dashed_, board_, depth_, immediateProgram_;
    /// The board's shadows filtered into the low-resolution mask, and the board darkened by it.
    GlProgram boardMaskOut_, boardMasked_;
    /// The board's paper without its shadows.
    GlProgram boardPaper_;
    /// Reads the shadow map's raw depths (the board measures how high its casters are).
    GLuint rawDepthSampler_ = 0;
    GlBoardCache boardCache_;
    /// What the kept world image shows.
    WorldDamage world_;
    /// The pixels each draw of the frame being drawn can touch.
    DrawAreas drawAreas_;
    /// Pixels of the world image whose board shadows changed and which no draw can cover:
    /// copied from the board image.
    std::vector<PixelRect> boardOnlyDamage_;
    /// The finished frame holds the last drawn frame, and where its overlay lay.
    bool finishedHolds_ = false;
    /// The gliding view's frames: half the resolution, scaled up into the world image.
    std::unique_ptr<GlFramebuffer> glideFramebuffer_;
    bool lastFrameMoved_ = false, glidingImage_ = false;
    /// Screen pixels per pixel of the framebuffer drawn into (2 while gliding).
    int pixelStep_ = 1;
    Matrix4x4 lastViewProj_{0.0f};
    std::vector<PixelRect> lastOverlayAreas_;
    /// The cached board image holds this frame's board, shadows included.
    bool boardImageReady_ = false;
    /// How much the board's shadows widen per unit of caster height (its "_Penumbra").
    float boardPenumbraPerUnit_ = 0.25f;
    /// Counts the drawings of the shadow map (the board's shadows change with it).
    std::uint64_t shadowGeneration_ = 0;
    /// A face of the overlay's texts and its atlas texture.
    struct OverlayFont {
        FontAtlas atlas;
        GLuint texture = 0;
    };
    /// Loads a face; false (with a warning) when the file cannot be read.
    bool LoadFont(const std::string& path, float bakedPixelHeight, OverlayFont& font);
    /// The face an overlay text asks for; the plain face when the other is missing.
    const OverlayFont& FontFor(const OverlayItem& item) const;
    OverlayFont font_;
    OverlayFont titleFont_;
    bool fontWarned_ = false;
    bool shadowsDrawn_ = false;
    /// Whether the depth map holds `shadowContents_`.
    bool shadowMapValid_ = false;
    ShadowContents shadowContents_;
    /// What the previous frame's casters were, and for how many frames in a row they changed.
    ShadowContents previousShadowContents_;
    int movingShadowFrames_ = 0;
    bool shadowMapDrawnLastFrame_ = false;
    /// The last frame kept an older depth map while casters moved, or kept the map's wider aim
    /// from before: its image is not what the same scene at rest shows, so it is not reused.
    bool shadowPutOff_ = false;
    int samples_ = 4;
    int width_ = 0, height_ = 0;
    bool frameFinished_ = false;
    std::uint64_t frameIndex_ = 0;
    Matrix4x4 viewProj_{1.0f};
    GLuint boundImmediateTexture_ = 0;
    int boundTextMode_ = 0;
    GlFrameStats stats_;
};

}  // namespace spool
