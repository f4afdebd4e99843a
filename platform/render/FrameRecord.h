#pragma once
// What the last drawn frame showed, kept to tell whether a new frame would show the same.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace spool {

/// A copy of everything a drawn frame's pixels depend on: the draw lists and, since meshes,
/// materials, sprites and textures are shared and edited in place, the version or the state of
/// each of them at the time. Two frames with equal records draw the same pixels.
class FrameRecord {
public:
    /// Whether `frame` shows exactly what the recorded frame showed. False before any Record.
    bool Matches(const RenderFrame& frame) const;
    /// Remembers `frame` as the one drawn.
    void Record(const RenderFrame& frame);
    /// Forgets the recorded frame: the next Matches is false.
    void Clear() { recorded_ = false; }

    /// What a draw's pixels depend on, each kind of draw with its own state.
    struct MaterialState {
        Color color;
        std::string shader;
        const Texture* texture = nullptr;
        std::uint64_t textureVersion = 0;
        Vector2 offset{0}, scale{1};
        int renderQueue = -1;
        std::map<std::string, float> floats;
        bool operator==(const MaterialState&) const = default;
    };
    struct MeshState {
        const Mesh* mesh = nullptr;
        std::uint64_t version = 0;
        int subMesh = 0;
        const Material* material = nullptr;
        MaterialState look;
        Matrix4x4 localToWorld{1.0f};
        bool castShadows = false, receiveShadows = true;
        float depth = 0;
        bool operator==(const MeshState&) const = default;
    };
    struct SpriteState {
        const Sprite* sprite = nullptr;
        const Texture* texture = nullptr;
        std::uint64_t textureVersion = 0;
        Vector4 rect{0};
        Vector2 pivot{0};
        float pixelsPerUnit = 0;
        Matrix4x4 localToWorld{1.0f};
        Color color;
        int sortingOrder = 0;
        float depth = 0;
        bool operator==(const SpriteState&) const = default;
    };
    struct OverlayState {
        OverlayItem::Kind kind = OverlayItem::Kind::Quad;
        Vector4 rect{0}, uv{0};
        Color color;
        const Texture* texture = nullptr;
        std::uint64_t textureVersion = 0;
        std::string text;
        float fontSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        OverlayFontFace font = OverlayFontFace::Plain;
        bool operator==(const OverlayState&) const = default;
    };
    struct ParticleState {
        Vector3 position{0};
        float size = 0;
        Color color;
        bool operator==(const ParticleState&) const = default;
    };
    struct LineState {
        Vector3 from{0}, to{0};
        Color color;
        bool operator==(const LineState&) const = default;
    };
    static MeshState StateOf(const MeshDraw& draw);
    static SpriteState StateOf(const SpriteDraw& draw);
    static ParticleState StateOf(const ParticleDraw& particle);
    static LineState StateOf(const DebugLine& line);

private:
    struct ViewState {
        int width = 0, height = 0;
        Matrix4x4 worldToCamera{1.0f};
        Vector3 position{0};
        float fieldOfView = 0, nearClip = 0, farClip = 0;
        Color background;
        bool light = false;
        Vector3 lightDirection{0};
        Color lightColor;
        float lightIntensity = 0, lightShadowStrength = 0;
        /// Equal, except that the camera's pose and field of view may differ by a relative
        /// kViewTolerance: an easing that settles into a last-bit wobble moves no pixel.
        bool operator==(const ViewState&) const;
    };
    /// About a fiftieth of a pixel at 1920 rows; measured from the last drawn frame, so a slow
    /// drift is drawn as soon as it adds up.
    static constexpr float kViewTolerance = 1e-5f;
    struct State {
        ViewState view;
        std::vector<MeshState> meshes;
        std::vector<SpriteState> sprites;
        std::vector<ParticleState> particles;
        std::vector<LineState> lines;
        std::vector<OverlayState> overlay;
        bool operator==(const State&) const = default;
    };

    static void Capture(const RenderFrame& frame, State& into);
    static MaterialState LookOf(const Material* material);

    bool recorded_ = false;
    State last_;
    mutable State scratch_;  // the frame being compared, kept to reuse its storage
};

}  // namespace spool
