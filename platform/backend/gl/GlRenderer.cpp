#include "platform/backend/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend/gl/GlShaderSources.h"
#include "platform/backend/gl/ScreenArea.h"
#include "platform/log/Log.h"

namespace spool {
namespace {

constexpr int kShadowUnit = 1;
constexpr int kRawDepthUnit = 2;
constexpr int kShadowMaskUnit = 3;
constexpr int kPlainMode = 0, kGlyphMode = 1, kRoundParticleMode = 2;
const ShadowContents kNoShadows;

bool IsBackdrop(const Material& m) {
    return m.shader == "Board";
}

/// The board only receives shadows: it lies under every caster.
bool CastsShadow(const MeshDraw& draw) {
    return draw.castShadows && !draw.material->isTransparent() && !IsBackdrop(*draw.material);
}

float FloatOr(const Material& m, const char* property, float fallback) {
    return m.HasFloat(property) ? m.GetFloat(property) : fallback;
}

Vector4 TexST(const Material& m) {
    return {m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y};
}

bool IsLit(const std::string& shader) {
    return shader != "Unlit" && shader != "PicturePaint" && shader != "Sprite" && shader != "DashedLine" &&
           shader != "Board";
}

/// `box` grown outwards to whole steps of a coarse grid. The depth map aimed at it keeps its
/// aim while a flap rises or a strip shifts a little, so the shadows of the casters that did
/// not move stay in the same texels and the board need not be shaded again under them.
Bounds OnAimGrid(const Bounds& box) {
    constexpr float kStep = 0.5f;
    const Vector3 low = glm::floor(box.min() / kStep) * kStep;
    const Vector3 high = glm::ceil(box.max() / kStep) * kStep;
    return Bounds((low + high) * 0.5f, high - low);
}

/// How much wider than its casters need a depth map is aimed when moving casters outgrow it.
constexpr float kMovingAimRoom = 1.0f;

/// Whether `outer` holds all of `inner`.
bool Holds(const Bounds& outer, const Bounds& inner) {
    const Vector3 slack(1e-4f);
    return glm::all(glm::lessThanEqual(outer.min() - slack, inner.min())) &&
           glm::all(glm::lessThanEqual(inner.max(), outer.max() + slack));
}

/// Whether two depth maps are aimed alike: each caster that did not change is drawn into the
/// same texels of both.
bool SameAim(const ShadowContents& a, const ShadowContents& b) {
    return a.lightDirection == b.lightDirection && a.areaCenter == b.areaCenter && a.areaExtents == b.areaExtents;
}

/// Visits the casters of `from` whose depths a map drawn from `in` does not hold: those `in`
/// lacks when both maps are aimed the same way, else all of them (every texel may have shifted).
template <typename Visit>
void ForCastersMissing(const ShadowContents& from, const ShadowContents& in, bool sameAim, Visit&& visit) {
    for (const ShadowCaster& caster : from.casters)
        if (!sameAim || std::find(in.casters.begin(), in.casters.end(), caster) == in.casters.end()) visit(caster);
}

}  // namespace

GlRenderer::GlRenderer(const GlRendererOptions& options) : options_(options) {}

GlRenderer::~GlRenderer() {
    for (OverlayFont* font : {&font_, &titleFont_})
        if (font->texture) glDeleteTextures(1, &font->texture);
    if (rawDepthSampler_) glDeleteSamplers(1, &rawDepthSampler_);
}

bool GlRenderer::LoadFont(const std::string& path, float bakedPixelHeight, OverlayFont& font) {
    std::string fontError;
    if (!font.atlas.Load(path, bakedPixelHeight, fontError)) {
        Log::Warning("Renderer: " + fontError + "; texts will not be drawn");
        return false;
    }
    glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlas.atlasWidth(), font.atlas.atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font.atlas.coverage().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

const GlRenderer::OverlayFont& GlRenderer::FontFor(const OverlayItem& item) const {
    return item.font == OverlayFontFace::Title && titleFont_.atlas.loaded() ? titleFont_ : font_;
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlRendererOptions& options, std::string& error) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(options));
    if (!renderer->Init(error)) return nullptr;
    return renderer;
}

bool GlRenderer::Init(std::string& error) {
    if (epoxy_gl_version() < 30) {
        error = "the GL context offers version " + std::to_string(epoxy_gl_version()) + ", ES 3.0 is needed";
        return false;
    }
    if (!lit_.Build("lit", glsl::kSurfaceVertex, glsl::kSurfaceFragment, "#define LIT\n", error) ||
        !litTextured_.Build("lit textured", glsl::kSurfaceVertex, glsl::kSurfaceFragment,
                            "#define LIT\n#define TEXTURED\n", error) ||
        !unlit_.Build("unlit", glsl::kSurfaceVertex, glsl::kSurfaceFragment, "", error) ||
        !unlitTextured_.Build("unlit textured", glsl::kSurfaceVertex, glsl::kSurfaceFragment,
                              "#define TEXTURED\n", error) ||
        !paint_.Build("picture paint", glsl::kSurfaceVertex, glsl::kSurfaceFragment,
                      "#define PAINT\n#define TEXTURED\n", error) ||
        !dashed_.Build("dashed", glsl::kSurfaceVertex, glsl::kSurfaceFragment,
                       "#define DASHED\n#define TEXTURED\n", error) ||
        !board_.Build("board", glsl::kSurfaceVertex, glsl::kSurfaceFragment, "#define BOARD\n#define TEXTURED\n",
                      error) ||
        !boardMaskOut_.Build("board shadow mask", glsl::kSurfaceVertex, glsl::kSurfaceFragment,
                             "#define BOARD\n#define TEXTURED\n#define SHADOW_MASK_OUT\n", error) ||
        !boardPaper_.Build("board paper", glsl::kSurfaceVertex, glsl::kSurfaceFragment,
                           "#define BOARD\n#define TEXTURED\n#define PAPER_ONLY\n", error) ||
        !boardMasked_.Build("board masked", glsl::kSurfaceVertex, glsl::kSurfaceFragment,
                            "#define BOARD\n#define TEXTURED\n#define SHADOW_MASK\n", error) ||
        !depth_.Build("depth", glsl::kDepthVertex, glsl::kDepthFragment, "", error) ||
        !immediateProgram_.Build("immediate", glsl::kImmediateVertex, glsl::kImmediateFragment, "", error))
        return false;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::clamp(options_.samples, 1, std::max(1, maxSamples));
    glGenSamplers(1, &rawDepthSampler_);
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    framebuffer_ = std::make_unique<GlFramebuffer>();
    meshes_ = std::make_unique<GlMeshCache>();
    textures_ = std::make_unique<GlTextureCache>();
    immediate_ = std::make_unique<GlImmediate>();
    shadowMap_ = std::make_unique<GlShadowMap>();
    if (!shadowMap_->Create(std::max(options_.shadowMapSize, 1))) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    if (!options_.fontPath.empty() && !LoadFont(options_.fontPath, 48.0f, font_)) fontWarned_ = true;
    // Titles are large on a tall screen: their face is baked larger (as much as fits the atlas).
    if (!options_.titleFontPath.empty()) LoadFont(options_.titleFontPath, 64.0f, titleFont_);
    return glGetError() == GL_NO_ERROR || (error = "GL reported an error while setting up", false);
}

bool GlRenderer::BeginFrame(int width, int height) {
    if (width <= 0 || height <= 0 || !framebuffer_->Ensure(width, height, samples_)) return false;
    width_ = width;
    height_ = height;
    frameFinished_ = false;
    ++frameIndex_;
    stats_ = {};
    meshes_->uploadedBytes = 0;
    return true;
}

GlProgram& GlRenderer::ProgramFor(const Material& material, bool textured) {
    if (material.shader == "DashedLine") return dashed_;
    if (material.shader == "PicturePaint" && textured) return paint_;
    if (IsBackdrop(material)) return board_;
    if (IsLit(material.shader)) return textured ? litTextured_ : lit_;
    return textured ? unlitTextured_ : unlit_;
}

void GlRenderer::KeepLastImage() {
    stats_ = {};
    movingShadowFrames_ = 0;
    shadowMapDrawnLastFrame_ = false;
}

void GlRenderer::ForgetCaches() {
    boardCache_.Invalidate();
    lastFrameMoved_ = false;
    finishedHolds_ = false;
    world_.Invalidate();
    shadowMapValid_ = false;
    frameFinished_ = false;
}

void GlRenderer::DrawShadowMap(const RenderFrame& frame) {
    shadowsDrawn_ = false;
    shadowPutOff_ = false;
    if (!frame.light.present || frame.light.shadowStrength <= 0 || options_.shadowMapSize <= 0) return;
    Bounds area;
    bool anyCaster = false, first = true;
    for (const MeshDraw& draw : frame.meshes) {
        // The board lies under everything; framing the light on it would spread the map thin.
        // A caster's shadow on the board (z = 0) must lie in the map as well as the caster.
        if (IsBackdrop(*draw.material)) continue;
        Bounds b = draw.WorldBounds();
        const Vector3 light = math::Normalized(frame.light.direction);
        if (CastsShadow(draw) && light.z > 0.05f) b.Encapsulate(b.center + light * (std::max(0.0f, -b.min().z) / light.z));
        if (first)
            area = b, first = false;
        else
            area.Encapsulate(b);
        anyCaster = anyCaster || CastsShadow(draw);
    }
    if (!anyCaster) return;
    area = OnAimGrid(area);
    ShadowContents contents{frame.light.direction, area.center, area.extents, {}};
    for (const MeshDraw& draw : frame.meshes) {
        if (!CastsShadow(draw)) continue;
        const GlMesh& gpu = meshes_->Get(draw.mesh, frameIndex_);
        const Bounds box = draw.WorldBounds();
        contents.casters.push_back({gpu.revision, draw.subMesh, draw.localToWorld, box.center, box.extents});
    }
    shadowsDrawn_ = true;
    const bool moving = contents.lightDirection != previousShadowContents_.lightDirection ||
                        contents.casters != previousShadowContents_.casters;
    // While casters move, the map keeps its aim as long as they stay within it: aimed anew,
    // every shadow would shift by a fraction of a texel and the whole screen would be drawn
    // again. Outgrown while moving, it is aimed wider than needed, with room for the flap
    // to rise further; at rest it is aimed tight again.
    const Bounds tight = area;
    if (moving && shadowMapValid_ && contents.lightDirection == shadowContents_.lightDirection) {
        Bounds held(shadowContents_.areaCenter, shadowContents_.areaExtents * 2.0f);
        if (!Holds(held, tight)) {
            held.Encapsulate(tight);
            held = OnAimGrid(Bounds(held.center, held.extents * 2.0f + Vector3(2.0f * kMovingAimRoom)));
        }
        area = held;
        contents.areaCenter = held.center;
        contents.areaExtents = held.extents;
    }
    // Aimed wider than at rest, the shadows are not yet final: the next frame is drawn.
    const bool looselyAimed = !(tight.center == area.center && tight.extents == area.extents);
    shadowPutOff_ = looselyAimed;
    movingShadowFrames_ = moving ? movingShadowFrames_ + 1 : 0;
    previousShadowContents_ = contents;
    const bool drawnLastFrame = shadowMapDrawnLastFrame_;
    shadowMapDrawnLastFrame_ = false;
    // Strips at rest are deformed into the same shape every frame: their depths are kept.
    if (shadowMapValid_ && contents == shadowContents_) return;
    // While casters keep moving (a fold), the depths are drawn every other frame and a shadow
    // is at most one frame behind; the first two frames of a movement and the first frame at
    // rest are drawn, so a single step and the resting shadow are exact.
    if (options_.halveShadowRateWhileMoving && shadowMapValid_ && movingShadowFrames_ > 2 && drawnLastFrame) {
        shadowPutOff_ = true;
        return;
    }
    shadowMapDrawnLastFrame_ = true;
    ++shadowGeneration_;
    // Aimed as before, the texels of the casters that did not move hold the same depths:
    // only the texels of the ones that moved (where they were and are) are drawn again.
    const bool sameAim = shadowMapValid_ && SameAim(shadowContents_, contents);
    std::vector<Bounds> redrawnBoxes;
    const auto redraw = [&](const ShadowCaster& caster) {
        redrawnBoxes.push_back(Bounds(caster.boxCenter, caster.boxExtents * 2.0f));
    };
    ForCastersMissing(contents, shadowContents_, sameAim, redraw);
    // Where the moved casters were: a map aimed anew is drawn whole anyway.
    if (sameAim) ForCastersMissing(shadowContents_, contents, sameAim, redraw);
    shadowContents_ = std::move(contents);
    shadowMapValid_ = true;
    shadowMap_->Aim(frame.light.direction, area);
    if (sameAim)
        shadowMap_->BeginWithin(shadowMap_->TexelsOf(redrawnBoxes));
    else
        shadowMap_->Begin(shadowMap_->TexelsOf(redrawnBoxes));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    depth_.Set("uViewProj", shadowMap_->lightViewProj());
    for (const MeshDraw& draw : frame.meshes) {
        if (!CastsShadow(draw)) continue;
        const GlMesh& gpu = meshes_->Get(draw.mesh, frameIndex_);
        if (draw.subMesh >= int(gpu.indexCount.size()) || gpu.indexCount[draw.subMesh] == 0) continue;
        depth_.Set("uModel", draw.localToWorld);
        // Only the surfaces facing the light can be nearest to it, so a one-sided surface's
        // other side adds nothing to the depth map.
        SetCulling(gpu.winding[draw.subMesh], draw.localToWorld);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount[draw.subMesh], GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(gpu.firstIndex[draw.subMesh]) * 4));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawMesh(const RenderFrame& frame, const MeshDraw& draw, GlProgram* boardProgram) {
    const GlMesh& gpu = meshes_->Get(draw.mesh, frameIndex_);
    if (draw.subMesh >= int(gpu.indexCount.size()) || gpu.indexCount[draw.subMesh] == 0) return;
    const Material& material = *draw.material;
    const GLuint texture = textures_->Get(material.mainTexture, frameIndex_);
    GlProgram& program = boardProgram ? *boardProgram : ProgramFor(material, texture != textures_->white());
    program.Use();
    program.Set("uViewProj", viewProj_);
    program.Set("uModel", draw.localToWorld);
    program.Set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(draw.localToWorld))));
    program.Set("uTexST", TexST(material));
    program.Set("uColor", material.color.ToVector());
    program.Set("uCameraPos", frame.view.position);
    const Vector3 lightDir = frame.light.present ? math::Normalized(frame.light.direction) : Vector3(0, 0, 1);
    const float intensity = frame.light.present ? frame.light.intensity : 0.0f;
    program.Set("uLightDir", lightDir);
    program.Set("uLightColor",
                Vector3(frame.light.color.r, frame.light.color.g, frame.light.color.b) * intensity);
    program.Set("uAmbient", frame.light.present ? options_.ambient : 1.0f);
    SetShadowUniforms(program, frame, draw);
    program.Set("uDashCount", FloatOr(material, "_DashCount", 8.0f));
    program.Set("uEdgeLine", FloatOr(material, "_EdgeLine", 0.0f));
    program.SetInt("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    SetCulling(gpu.winding[draw.subMesh], draw.localToWorld);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount[draw.subMesh], GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(std::size_t(gpu.firstIndex[draw.subMesh]) * 4));
    ++stats_.drawCalls;
}

void GlRenderer::SetShadowUniforms(GlProgram& program, const RenderFrame& frame, const MeshDraw& draw) {
    const Material& material = *draw.material;
    program.Set("uShadowStrength", frame.light.shadowStrength);
    // The paper-only board program is the one draw that leaves the shadows out.
    const bool shadowed = shadowsDrawn_ && draw.receiveShadows && &program != &boardPaper_;
    program.Set("uUseShadow", shadowed ? 1.0f : 0.0f);
    program.Set("uShadowMatrix", shadowMap_->textureMatrix());
    program.Set("uShadowTexel", 1.0f / float(std::max(shadowMap_->size(), 1)));
    program.SetInt("uShadowMap", kShadowUnit);
    if (!IsBackdrop(material)) return;
    program.SetInt("uShadowDepth", kRawDepthUnit);
    program.Set("uShadowRange", shadowMap_->depthRange());
    program.Set("uShadowUvPerUnit", shadowMap_->uvPerUnit());
    program.Set("uPenumbraPerUnit", FloatOr(material, "_Penumbra", 0.25f));
    program.Set("uVignette", FloatOr(material, "_Vignette", 0.0f));
    // The pixels of the framebuffer drawn into: the screen's, or half of them while gliding.
    const float shrink = float(pixelStep_);
    program.Set("uScreenSize", Vector2(float(width_), float(height_)) / shrink);
    program.SetInt("uShadowMask", kShadowMaskUnit);
    const float texelsPerPixel = shrink / float(GlBoardCache::kMaskStep);
    program.Set("uShadowMaskScale", Vector2(texelsPerPixel / float(std::max(boardCache_.maskWidth(), 1)),
                                            texelsPerPixel / float(std::max(boardCache_.maskHeight(), 1))));
    program.Set("uShadowColor", Vector3(FloatOr(material, "_ShadowR", 0.45f), FloatOr(material, "_ShadowG", 0.42f),
                                        FloatOr(material, "_ShadowB", 0.45f)));
}

void GlRenderer::DrawBackdrop(const RenderFrame& frame, GlProgram& program, bool behindDrawn) {
    // The board never hides anything: drawn first without depth, or after the opaque meshes
    // at the far plane.
    if (behindDrawn) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->texture());
    glActiveTexture(GL_TEXTURE0 + kRawDepthUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->texture());
    glBindSampler(kRawDepthUnit, rawDepthSampler_);
    for (const MeshDraw& draw : frame.meshes)
        if (IsBackdrop(*draw.material)) DrawMesh(frame, draw, &program);
    glBindSampler(kRawDepthUnit, 0);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

PixelRect GlRenderer::ReachOf(const ShadowCaster& caster, const Vector3& lightDirection) const {
    // A shadow falls from a caster along the light onto the board (z = 0): on the board it
    // lies within the caster's footprint and the footprint's shift along the light, widened
    // by how far the board's filter looks for casters (half a unit) and by the penumbra, which
    // grows with the caster's height.
    constexpr float kCasterSearch = 0.5f, kSlack = 0.15f;
    const Vector3 light = math::Normalized(lightDirection);
    const Bounds box(caster.boxCenter, caster.boxExtents * 2.0f);
    const float height = std::max(0.0f, -box.min().z);
    const float margin = kCasterSearch + kSlack + height * boardPenumbraPerUnit_;
    const Vector3 size(box.extents.x * 2.0f + 2 * margin, box.extents.y * 2.0f + 2 * margin, 0.0f);
    Bounds reach(Vector3(box.center.x, box.center.y, 0.0f), size);
    if (light.z > 0.05f) {
        const Vector3 shifted = box.center + light * (height / light.z);
        reach.Encapsulate(Bounds(Vector3(shifted.x, shifted.y, 0.0f), size));
    }
    ScreenArea area(viewProj_, width_, height_);
    area.Add(reach);
    return area.Pixels();
}

std::vector<PixelRect> GlRenderer::ShadowReach(const ShadowContents& contents) const {
    std::vector<PixelRect> rects;
    for (const ShadowCaster& caster : contents.casters)
        if (const PixelRect pixels = ReachOf(caster, contents.lightDirection); !pixels.empty()) rects.push_back(pixels);
    return MergeOverlapping(std::move(rects));
}

std::vector<PixelRect> GlRenderer::ChangedShadowReach(const ShadowContents& before, const ShadowContents& now) const {
    // Aimed the same way, the map holds each unchanged caster's depths in the same texels, so
    // its shadow is shaded as before: only where a changed caster's shadow was or now is.
    // Aimed otherwise, every shadow may have shifted by a fraction of a texel.
    std::vector<PixelRect> rects;
    const bool sameAim = SameAim(before, now);
    const auto addMissing = [&](const ShadowContents& from, const ShadowContents& in) {
        ForCastersMissing(from, in, sameAim, [&](const ShadowCaster& caster) {
            if (const PixelRect pixels = ReachOf(caster, from.lightDirection); !pixels.empty()) rects.push_back(pixels);
        });
    };
    addMissing(before, now);
    addMissing(now, before);
    return MergeOverlapping(std::move(rects));
}

void GlRenderer::ShadeBoardIn(const RenderFrame& frame, const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    if (!boardCache_.BindMask()) {
        // Without the mask the shadows are filtered at every pixel.
        boardCache_.Bind(boardCache_.key());
        for (const PixelRect& rect : rects) {
            glScissor(rect.x, rect.y, rect.width, rect.height);
            DrawBackdrop(frame, board_);
        }
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The mask's texels a rectangle's pixels blend between: the rectangle scaled down, grown
    // by a texel.
    constexpr int step = GlBoardCache::kMaskStep;
    for (const PixelRect& rect : rects) {
        const int x0 = std::max(rect.x / step - 1, 0), y0 = std::max(rect.y / step - 1, 0);
        const int x1 = (rect.x + rect.width + step - 1) / step + 1, y1 = (rect.y + rect.height + step - 1) / step + 1;
        glScissor(x0, y0, x1 - x0, y1 - y0);
        DrawBackdrop(frame, boardMaskOut_);
    }
    boardCache_.Bind(boardCache_.key());
    glActiveTexture(GL_TEXTURE0 + kShadowMaskUnit);
    glBindTexture(GL_TEXTURE_2D, boardCache_.maskTexture());
    for (const PixelRect& rect : rects) {
        glScissor(rect.x, rect.y, rect.width, rect.height);
        DrawBackdrop(frame, boardMasked_);
    }
    glActiveTexture(GL_TEXTURE0 + kShadowMaskUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_SCISSOR_TEST);
}

bool GlRenderer::RefreshBoardImage(const RenderFrame& frame) {
    const MeshDraw* board = nullptr;
    for (const MeshDraw& draw : frame.meshes)
        if (IsBackdrop(*draw.material)) board = &draw;
    if (!board) return false;
    const Material& material = *board->material;
    const BoardCacheKey key{viewProj_, &material, material.color.ToVector(),
                            material.mainTexture ? material.mainTexture->version : 0, width_, height_};
    const std::uint64_t generation = shadowsDrawn_ ? shadowGeneration_ : 0;
    const ShadowContents& shadows = shadowsDrawn_ ? shadowContents_ : kNoShadows;
    boardPenumbraPerUnit_ = FloatOr(material, "_Penumbra", 0.25f);
    if (boardCache_.Bind(key)) {
        // The view holds still: shade again only where shadows of casters that moved lie.
        if (boardCache_.shadowGeneration != generation) {
            ShadeBoardIn(frame, ChangedShadowReach(boardCache_.shadedContents, shadows));
            boardCache_.shadedContents = shadows;
            boardCache_.shadowGeneration = generation;
        }
        return true;
    }
    if (!boardCache_.BeginRedraw(key)) return false;
    DrawBackdrop(frame, boardPaper_);
    ShadeBoardIn(frame, ShadowReach(shadows));
    boardCache_.shadedContents = shadows;
    boardCache_.shadowGeneration = generation;
    return true;
}

void GlRenderer::DrawBoardOutsideAreas(const RenderFrame& frame) {
    if (!RefreshBoardImage(frame)) {
        framebuffer_->BindResolvedForDrawing();
        DrawBackdrop(frame, board_);
        return;
    }
    boardCache_.CopyTo(framebuffer_->resolvedFramebuffer());
    framebuffer_->BindResolvedForDrawing();
    boardImageReady_ = true;
}

void GlRenderer::SetCulling(int winding, const Matrix4x4& localToWorld) {
    // Surfaces whose winding follows their normals show one side only: skipping the other
    // side halves the triangles the rasteriser sets up (strip parts have a face and a back
    // sub-mesh). A mirroring transform turns the winding round.
    if (winding == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    const bool mirrored = glm::determinant(glm::mat3(localToWorld)) < 0;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace((winding > 0) != mirrored ? GL_CW : GL_CCW);
}

void GlRenderer::DrawMeshes(const RenderFrame& frame, bool transparent, const std::vector<PixelRect>& areas) {
    std::vector<const MeshDraw*> draws;
    for (const MeshDraw& draw : frame.meshes)
        if (draw.material->isTransparent() == transparent && !IsBackdrop(*draw.material)) draws.push_back(&draw);
    // Transparent: by queue, then from far to near so blending stacks right. Opaque: by queue,
    // then from near to far, so that what lies behind fails the depth test before it is shaded
    // (strips stacked in a tower, the board under them).
    std::stable_sort(draws.begin(), draws.end(), [&](const MeshDraw* a, const MeshDraw* b) {
        const int qa = a->material->effectiveRenderQueue(), qb = b->material->effectiveRenderQueue();
        if (qa != qb) return qa < qb;
        return transparent ? a->depth > b->depth : a->depth < b->depth;
    });
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->texture());
    // Scissored area by area, a draw is shaded only where an area needs it: two areas far
    // apart (where a strip was and where it is now) do not shade all that lies between them.
    for (const PixelRect& area : areas) {
        glScissor(area.x, area.y, area.width, area.height);
        for (const MeshDraw* draw : draws)
            if (Overlap(drawAreas_.meshes[std::size_t(draw - frame.meshes.data())], area)) DrawMesh(frame, *draw);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::SetImmediateTexture(GLuint texture, int mode) {
    if (texture == boundImmediateTexture_ && mode == boundTextMode_) return;
    boundImmediateTexture_ = texture;
    boundTextMode_ = mode;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    immediateProgram_.Set("uTextMode", float(mode));
}

void GlRenderer::DrawSprites(const RenderFrame& frame) {
    std::vector<const SpriteDraw*> sprites;
    for (const SpriteDraw& s : frame.sprites) sprites.push_back(&s);
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteDraw* a, const SpriteDraw* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->depth > b->depth;
    });
    for (const SpriteDraw* s : sprites) {
        const Sprite& sprite = *s->sprite;
        const Vector2 size = sprite.worldSize();
        const Vector2 low = -size * sprite.pivot;
        const Vector3 corners[4] = {
            math::MultiplyPoint(s->localToWorld, {low.x, low.y, 0}),
            math::MultiplyPoint(s->localToWorld, {low.x + size.x, low.y, 0}),
            math::MultiplyPoint(s->localToWorld, {low.x + size.x, low.y + size.y, 0}),
            math::MultiplyPoint(s->localToWorld, {low.x, low.y + size.y, 0}),
        };
        SetImmediateTexture(textures_->Get(sprite.texture, frameIndex_), kPlainMode);
        immediate_->Quad(corners, sprite.uvRect(), s->color);
        stats_.drawCalls += immediate_->Flush(GL_TRIANGLES);
    }
}

void GlRenderer::DrawParticles(const RenderFrame& frame) {
    if (frame.particles.empty()) return;
    // Camera-facing quads: the camera's right and up axes in world space. Round dots first,
    // then flat pieces (confetti), each turned about the view axis by its own spin.
    const Matrix4x4 cameraToWorld = glm::inverse(frame.view.worldToCamera);
    const Vector3 right = math::MultiplyVector(cameraToWorld, {1, 0, 0});
    const Vector3 up = math::MultiplyVector(cameraToWorld, {0, 1, 0});
    for (const bool round : {true, false}) {
        SetImmediateTexture(textures_->white(), round ? kRoundParticleMode : kPlainMode);
        for (const ParticleDraw& p : frame.particles) {
            if (p.round != round) continue;
            const float c = std::cos(p.spin), s = std::sin(p.spin);
            const Vector3 r = (right * c + up * s) * (p.size * 0.5f), u = (up * c - right * s) * (p.size * 0.5f);
            const Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                        p.position - r + u};
            immediate_->Quad(corners, {0, 0, 1, 1}, p.color);
        }
        stats_.drawCalls += immediate_->Flush(GL_TRIANGLES);
    }
}

void GlRenderer::DrawLines(const RenderFrame& frame) {
    if (frame.lines.empty()) return;
    SetImmediateTexture(textures_->white(), kPlainMode);
    for (const DebugLine& line : frame.lines) {
        immediate_->Vertex(line.from, {0, 0}, line.color);
        immediate_->Vertex(line.to, {0, 0}, line.color);
    }
    stats_.drawCalls += immediate_->Flush(GL_LINES);
}

void GlRenderer::DrawOverlayText(const OverlayItem& item) {
    const OverlayFont& font = FontFor(item);
    if (!font.atlas.loaded()) {
        if (!fontWarned_) Log::Warning("Renderer: no font loaded; texts will not be drawn");
        fontWarned_ = true;
        return;
    }
    std::vector<GlyphQuad> glyphs;
    font.atlas.Layout(item.text, item.rect, item.fontSize, item.alignment, glyphs);
    if (glyphs.empty()) return;
    stats_.drawCalls += immediate_->Flush(GL_TRIANGLES);
    SetImmediateTexture(font.texture, kGlyphMode);
    for (const GlyphQuad& g : glyphs) {
        const Vector3 corners[4] = {{g.screen.x, g.screen.y, 0},
                                    {g.screen.z, g.screen.y, 0},
                                    {g.screen.z, g.screen.w, 0},
                                    {g.screen.x, g.screen.w, 0}};
        immediate_->Quad(corners, g.uv, item.color);
    }
}

std::vector<PixelRect> GlRenderer::OverlayAreas(const RenderFrame& frame) const {
    std::vector<PixelRect> rects;
    const auto add = [&](float x0, float y0, float x1, float y1) {
        // A pixel of slack on every side for the rasteriser's rounding, as ScreenArea gives.
        const int left = std::max(int(std::floor(std::min(x0, x1))) - 1, 0);
        const int bottom = std::max(int(std::floor(std::min(y0, y1))) - 1, 0);
        const int right = std::min(int(std::ceil(std::max(x0, x1))) + 1, width_);
        const int top = std::min(int(std::ceil(std::max(y0, y1))) + 1, height_);
        if (right > left && top > bottom) rects.push_back({left, bottom, right - left, top - bottom});
    };
    std::vector<GlyphQuad> glyphs;
    for (const OverlayItem& item : frame.overlay) {
        if (item.kind != OverlayItem::Kind::Text) {
            add(item.rect.x, item.rect.y, item.rect.x + item.rect.z, item.rect.y + item.rect.w);
            continue;
        }
        const OverlayFont& font = FontFor(item);
        if (!font.atlas.loaded()) continue;
        glyphs.clear();
        font.atlas.Layout(item.text, item.rect, item.fontSize, item.alignment, glyphs);
        for (const GlyphQuad& g : glyphs) add(g.screen.x, g.screen.y, g.screen.z, g.screen.w);
    }
    return MergeOverlapping(std::move(rects));
}

void GlRenderer::DrawOverlay(const RenderFrame& frame) {
    if (frame.overlay.empty()) return;
    glDisable(GL_DEPTH_TEST);
    for (const OverlayItem& item : frame.overlay) {
        if (item.kind == OverlayItem::Kind::Text) {
            DrawOverlayText(item);
            continue;
        }
        const GLuint texture = textures_->Get(item.texture, frameIndex_);
        if (texture != boundImmediateTexture_ || boundTextMode_ != kPlainMode)
            stats_.drawCalls += immediate_->Flush(GL_TRIANGLES);
        SetImmediateTexture(texture, kPlainMode);
        const Vector4& r = item.rect;
        const Vector3 corners[4] = {
            {r.x, r.y, 0}, {r.x + r.z, r.y, 0}, {r.x + r.z, r.y + r.w, 0}, {r.x, r.y + r.w, 0}};
        immediate_->Quad(corners, item.uv, item.color);
    }
    stats_.drawCalls += immediate_->Flush(GL_TRIANGLES);
}

std::vector<PixelRect> GlRenderer::WorldAreas(const RenderFrame& frame) const {
    if (!framebuffer_->multisampled()) return {{0, 0, width_, height_}};
    std::vector<PixelRect> rects;
    for (std::size_t i = 0; i < drawAreas_.meshes.size(); ++i)
        if (!IsBackdrop(*frame.meshes[i].material)) rects.push_back(drawAreas_.meshes[i]);
    for (const auto* list : {&drawAreas_.sprites, &drawAreas_.particles, &drawAreas_.lines})
        rects.insert(rects.end(), list->begin(), list->end());
    return MergeOverlapping(std::move(rects));
}

void GlRenderer::BeginImmediate(const Matrix4x4& viewProj) {
    immediateProgram_.Use();
    immediateProgram_.SetInt("uTex", 0);
    immediateProgram_.Set("uViewProj", viewProj);
    boundImmediateTexture_ = 0;
    boundTextMode_ = -1;  // forces the first SetImmediateTexture to set the mode
    SetImmediateTexture(textures_->white(), kPlainMode);
}

void GlRenderer::DrawWorld(const RenderFrame& frame, const std::vector<PixelRect>& areas) {
    // Multisampling costs per sample cleared, drawn and resolved, so only the pixels the
    // world's draws can touch are multisampled; the rest of the frame is background. Each
    // draw stays inside its own area, so nothing lands on samples left from earlier frames.
    framebuffer_->BindForDrawing();
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    PixelRect hull;
    // The board image fills every sample the meshes leave uncovered, so only depth is cleared.
    const GLbitfield clear = boardImageReady_ ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    for (const PixelRect& area : areas) {
        glScissor(area.x, area.y, area.width, area.height);
        glClear(clear);
        hull = Hull(hull, area);
    }
    glScissor(hull.x, hull.y, hull.width, hull.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    DrawMeshes(frame, false, areas);
    glScissor(hull.x, hull.y, hull.width, hull.height);
    // Inside the areas the board goes in after the opaque meshes, depth-tested at the far
    // plane, so only its uncovered pixels are filled; area by area, as their hull can hold
    // much more than the areas. The cached board image already holds it with its shadows, so
    // one texel per pixel replaces shading paper and shadows again.
    if (boardImageReady_) {
        DrawBoardImageBehind(areas);
    } else {
        for (const PixelRect& area : areas) {
            glScissor(area.x, area.y, area.width, area.height);
            DrawBackdrop(frame, board_, true);
        }
    }
    DrawBlendedDraws(frame, areas, hull);
    for (const PixelRect& area : areas) framebuffer_->Resolve(area.x, area.y, area.width, area.height);
    framebuffer_->DiscardMultisampled();
}

void GlRenderer::DrawBlendedDraws(const RenderFrame& frame, const std::vector<PixelRect>& areas,
                                  const PixelRect& hull) {
    glScissor(hull.x, hull.y, hull.width, hull.height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMeshes(frame, true, areas);
    // The meshes leave the scissor on their last area; the immediate draws take the hull.
    glScissor(hull.x, hull.y, hull.width, hull.height);
    BeginImmediate(viewProj_);
    DrawSprites(frame);
    DrawParticles(frame);
    DrawLines(frame);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawBoardImageBehind(const std::vector<PixelRect>& areas) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    BeginImmediate(glm::ortho(0.0f, float(width_), 0.0f, float(height_), -1.0f, 1.0f));
    SetImmediateTexture(boardCache_.texture(), kPlainMode);
    // The depth the board's own shader gives it, just short of the far plane (the orthographic
    // projection turns z round).
    constexpr float z = -0.99999f;
    const float w = float(width_), h = float(height_);
    for (const PixelRect& a : areas) {
        const float x0 = float(a.x), y0 = float(a.y), x1 = float(a.x + a.width), y1 = float(a.y + a.height);
        const Vector3 corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
        immediate_->Quad(corners, {x0 / w, y0 / h, x1 / w, y1 / h}, Color::White());
    }
    stats_.drawCalls += immediate_->Flush(GL_TRIANGLES);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawWholeWorld(const RenderFrame& frame) {
    const std::vector<PixelRect> areas = WorldAreas(frame);
    const Color& bg = frame.view.background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    const bool wholeScreen = areas.size() == 1 && areas[0] == PixelRect{0, 0, width_, height_};
    if (framebuffer_->multisampled() && !wholeScreen) {
        // Outside the world's areas the board is drawn once per pixel, not per sample.
        framebuffer_->BindResolvedForDrawing();
        glClear(GL_COLOR_BUFFER_BIT);
        DrawBoardOutsideAreas(frame);
    }
    if (!areas.empty()) DrawWorld(frame, areas);
}


bool GlRenderer::DrawGlidingWorld(const RenderFrame& frame) {
    const int width = std::max(width_ / 2, 1), height = std::max(height_ / 2, 1);
    if (!glideFramebuffer_) glideFramebuffer_ = std::make_unique<GlFramebuffer>();
    if (!glideFramebuffer_->Ensure(width, height, 1)) return false;
    // The board's shadows filtered into the mask over the whole screen, at the mask's own
    // resolution: the paper is darkened by it as the board image's is.
    const bool masked = shadowsDrawn_ && boardCache_.maskWidth() * GlBoardCache::kMaskStep >= width_ &&
                        boardCache_.maskHeight() * GlBoardCache::kMaskStep >= height_ && boardCache_.BindMask();
    if (masked) {
        glDisable(GL_SCISSOR_TEST);
        DrawBackdrop(frame, boardMaskOut_);
    }
    glideFramebuffer_->BindForDrawing();
    pixelStep_ = 2;
    const Color& bg = frame.view.background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Unscissored: every draw that reaches the screen, the board behind them with its shadows.
    const std::vector<PixelRect> screen{{0, 0, width_, height_}};
    DrawMeshes(frame, false, screen);
    if (masked) {
        glActiveTexture(GL_TEXTURE0 + kShadowMaskUnit);
        glBindTexture(GL_TEXTURE_2D, boardCache_.maskTexture());
    }
    DrawBackdrop(frame, masked ? boardMasked_ : board_, true);
    DrawBlendedDraws(frame, screen, screen[0]);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    pixelStep_ = 1;
    glideFramebuffer_->Resolve(0, 0, width, height);
    glideFramebuffer_->DiscardMultisampled();
    // Straight into the finished frame: the world image is dropped after a gliding frame
    // (the next one draws it whole, sharp), so a copy into it would be a screenful wasted.
    glideFramebuffer_->BlitResolvedTo(framebuffer_->finishedFramebuffer(), width_, height_);
    // The mask now holds the whole screen's shadows seen from this view: the board image's
    // shadows must be filtered into it anew.
    boardCache_.Invalidate();
    return true;
}

bool GlRenderer::DrawDamaged(const RenderFrame& frame, const std::vector<PixelRect>& damage) {
    // Within the damage the board comes from its image, as it does inside the world's areas.
    if (!framebuffer_->multisampled() || !RefreshBoardImage(frame)) return false;
    boardImageReady_ = true;
    for (const PixelRect& rect : boardOnlyDamage_) boardCache_.CopyTo(framebuffer_->resolvedFramebuffer(), rect);
    if (!damage.empty()) DrawWorld(frame, damage);
    return true;
}

WorldDamage::Damage GlRenderer::DamageOf(const RenderFrame& frame, const DrawStates& states) {
    boardOnlyDamage_.clear();
    WorldDamage::Damage damage = world_.Compare(frame, viewProj_, states, drawAreas_);
    if (damage.whole) return damage;
    const std::uint64_t generation = shadowsDrawn_ ? shadowGeneration_ : 0;
    if (world_.shadowsShaded != shadowsDrawn_) return {};
    if (world_.shadowGeneration == generation) return damage;
    // Where shadows changed, the board image is shaded again; of those pixels, the ones no
    // draw can cover show just the board and take it from the image, and only the rest are
    // drawn again (a strip between its caster and the board is in its shadow's reach).
    boardOnlyDamage_ = ChangedShadowReach(world_.shadedContents, shadowContents_);
    for (const PixelRect& reach : boardOnlyDamage_) {
        for (std::size_t i = 0; i < frame.meshes.size(); ++i)
            if (!IsBackdrop(*frame.meshes[i].material))
                damage.rects.push_back(Intersection(reach, drawAreas_.meshes[i]));
        for (const auto* list : {&drawAreas_.sprites, &drawAreas_.particles, &drawAreas_.lines})
            for (const PixelRect& area : *list) damage.rects.push_back(Intersection(reach, area));
    }
    long long boardOnly = 0;
    for (const PixelRect& rect : boardOnlyDamage_) boardOnly += rect.area();
    damage = WorldDamage::Merged(std::move(damage.rects), width_, height_);
    if (double(boardOnly) > 0.6 * double(width_) * double(height_)) return {};
    return damage;
}

void GlRenderer::Draw(const RenderFrame& frame) {
    boardImageReady_ = false;
    viewProj_ = frame.view.ViewProjection(float(width_) / float(height_));
    DrawShadowMap(frame);
    drawAreas_ = DrawAreas::Of(frame, viewProj_, width_, height_);
    DrawStates states = DrawStates::Of(frame);
    WorldDamage::Damage damage = DamageOf(frame, states);
    if (!damage.whole && !(damage.rects.empty() && boardOnlyDamage_.empty()) && !DrawDamaged(frame, damage.rects))
        damage.whole = true;
    // A view still moving from the last frame's is drawn at half the resolution: a glide
    // shows no fine detail, and the first frame it holds still is drawn sharp again.
    // The first frame of a move is drawn sharp, as is the first one still again.
    const bool viewMoved = damage.whole && !ScreenArea::SameView(viewProj_, lastViewProj_);
    const bool gliding = viewMoved && lastFrameMoved_ && framebuffer_->multisampled() && DrawGlidingWorld(frame);
    if (damage.whole && !gliding) DrawWholeWorld(frame);
    glidingImage_ = stats_.gliding = gliding;
    lastFrameMoved_ = viewMoved;
    lastViewProj_ = viewProj_;
    stats_.worldPixelsDrawn = damage.whole ? (long long)width_ * height_ : 0;
    for (const auto* rects : {&damage.rects, &boardOnlyDamage_})
        for (const PixelRect& rect : *rects) stats_.worldPixelsDrawn += damage.whole ? 0 : rect.area();
    world_.Record(frame, viewProj_, std::move(states), std::move(drawAreas_), damage.whole);
    if (gliding) world_.Invalidate();  // the next frame draws it sharp, whole
    world_.shadedContents = shadowsDrawn_ ? shadowContents_ : kNoShadows;
    world_.shadowGeneration = shadowsDrawn_ ? shadowGeneration_ : 0;
    world_.shadowsShaded = shadowsDrawn_;
    drawAreas_ = {};
    // The finished frame still holds the last one: only where the world changed and where
    // the overlay was or now is must the world image be copied in again under the overlay.
    std::vector<PixelRect> overlayAreas = OverlayAreas(frame);
    if (gliding) {
        framebuffer_->BeginFinishedFrame({});  // the gliding image is in it already
    } else if (damage.whole || !finishedHolds_) {
        framebuffer_->BeginFinishedFrame({{0, 0, width_, height_}});
    } else {
        std::vector<PixelRect> restored = damage.rects;
        for (const auto* rects : {&boardOnlyDamage_, &lastOverlayAreas_, &overlayAreas})
            restored.insert(restored.end(), rects->begin(), rects->end());
        framebuffer_->BeginFinishedFrame(MergeOverlapping(std::move(restored)));
    }
    lastOverlayAreas_ = std::move(overlayAreas);
    finishedHolds_ = true;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    BeginImmediate(glm::ortho(0.0f, float(width_), 0.0f, float(height_), -1.0f, 1.0f));
    DrawOverlay(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    meshes_->Collect(frameIndex_);
    textures_->Collect(frameIndex_);
    stats_.uploadedBytes = meshes_->uploadedBytes;
}

void GlRenderer::EndFrame() {
    // The world was resolved before the overlay went on top; the frame is complete.
    frameFinished_ = true;
}

bool GlRenderer::ReadPixels(FramePixels& out) {
    if (!frameFinished_) return false;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(std::size_t(width_) * height_ * 4);
    framebuffer_->BindFinishedForReading();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Present(int windowWidth, int windowHeight) {
    if (!frameFinished_) return;
    framebuffer_->BindFinishedForReading();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

}  // namespace spool
