/*
 * Reduces a frame to comparable values and tells whether a new frame differs from the last
 * recorded one. Matches and Record both go through Capture, which flattens the view, the draw
 * lists and the overlay into a State. Matches fills the scratch State and compares it, while
 * Record overwrites the kept one, so a comparison never moves the reference.
 */
#include "platform/render/FrameRecord.h"

#include <algorithm>
#include <cmath>

namespace spool {
namespace {

std::uint64_t VersionOf(const Texture* texture) { return texture ? texture->version : 0; }

// The allowance scales with b but never drops below the plain tolerance: with 1e-5, b = 200 allows
// about 0.002 and b = 0.1 still allows 0.00001. A NaN on either side is never near.
bool Near(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance * std::max(1.0f, std::fabs(b));
}

}  // namespace

bool FrameRecord::ViewState::operator==(const ViewState& o) const {
    // These fields must be exactly equal. In Matches the recorded view is the right-hand side, so
    // Near scales by the recorded values.
    if (width != o.width || height != o.height || nearClip != o.nearClip || farClip != o.farClip ||
        !(background == o.background) || light != o.light || lightDirection != o.lightDirection ||
        !(lightColor == o.lightColor) || lightIntensity != o.lightIntensity ||
        lightShadowStrength != o.lightShadowStrength)
        return false;
    if (!Near(fieldOfView, o.fieldOfView, kViewTolerance)) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (!Near(position[axis], o.position[axis], kViewTolerance)) return false;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!Near(worldToCamera[column][row], o.worldToCamera[column][row], kViewTolerance)) return false;
    return true;
}

FrameRecord::MaterialState FrameRecord::LookOf(const Material* material) {
    MaterialState look;
    // A draw without a material gets the default look, so two such draws compare equal here.
    if (!material) return look;
    look.color = material->color;
    look.shader = material->shader;
    look.texture = material->mainTexture.get();
    look.textureVersion = VersionOf(look.texture);
    look.offset = material->mainTextureOffset;
    look.scale = material->mainTextureScale;
    look.renderQueue = material->renderQueue;
    // Copied by value, because an edit in place leaves the material's address unchanged.
    look.floats = material->floats();
    return look;
}

FrameRecord::MeshState FrameRecord::StateOf(const MeshDraw& d) {
    return {d.mesh.get(), d.mesh ? d.mesh->version : 0, d.subMesh, d.material, LookOf(d.material), d.localToWorld,
            d.castShadows, d.receiveShadows, d.depth};
}

FrameRecord::SpriteState FrameRecord::StateOf(const SpriteDraw& d) {
    const Sprite* s = d.sprite.get();
    const Texture* t = s ? s->texture.get() : nullptr;
    return {s, t, VersionOf(t), s ? s->rect : Vector4(0), s ? s->pivot : Vector2(0), s ? s->pixelsPerUnit : 0.0f,
            d.localToWorld, d.color, d.sortingOrder, d.depth};
}

FrameRecord::ParticleState FrameRecord::StateOf(const ParticleDraw& p) { return {p.position, p.size, p.color}; }

FrameRecord::LineState FrameRecord::StateOf(const DebugLine& line) { return {line.from, line.to, line.color}; }

void FrameRecord::Capture(const RenderFrame& frame, State& into) {
    const RenderView& v = frame.view;
    const FrameLight& l = frame.light;
    into.view = {frame.width, frame.height, v.worldToCamera, v.position, v.fieldOfView, v.nearClip,
                 v.farClip,   v.background,   l.present,  l.direction,  l.color,      l.intensity,
                 l.shadowStrength};
    const auto each = [](const auto& draws, auto& states) {
        states.clear();
        // List order is kept, so the same draws in another order count as a different frame.
        for (const auto& draw : draws) states.push_back(StateOf(draw));
    };
    each(frame.meshes, into.meshes);
    each(frame.sprites, into.sprites);
    each(frame.particles, into.particles);
    each(frame.lines, into.lines);
    into.overlay.clear();
    for (const OverlayItem& o : frame.overlay)
        into.overlay.push_back({o.kind, o.rect, o.uv, o.color, o.texture.get(), VersionOf(o.texture.get()), o.text,
                                o.fontSize, o.alignment, o.font});
}

bool FrameRecord::Matches(const RenderFrame& frame) const {
    // Clear leaves last_ filled, so this flag alone stops a match against a forgotten frame.
    if (!recorded_) return false;
    Capture(frame, scratch_);
    return scratch_ == last_;
}

void FrameRecord::Record(const RenderFrame& frame) {
    Capture(frame, last_);
    recorded_ = true;
}

}  // namespace spool
