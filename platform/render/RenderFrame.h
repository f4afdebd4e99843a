#pragma once
// Everything one frame draws, collected from the scene before any drawing.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderView.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextAnchor.h"

namespace spool {

/// One sub-mesh of a renderer with the material of its slot.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    /// Valid while the frame is drawn.
    const Material* material = nullptr;
    Matrix4x4 localToWorld{1.0f};
    bool castShadows = false;
    bool receiveShadows = true;
    /// Distance of the renderer's centre from the camera (sorts transparent draws).
    float depth = 0;

    /// A world box holding the mesh's bounds as transformed.
    Bounds WorldBounds() const;
};

/// A sprite renderer's quad.
struct SpriteDraw {
    std::shared_ptr<const Sprite> sprite;
    Matrix4x4 localToWorld{1.0f};
    Color color = Color::White();
    int sortingOrder = 0;
    float depth = 0;
};

/// One particle: a camera-facing quad, drawn as a soft round dot or as a flat piece turned by
/// `spin` radians about the view axis.
struct ParticleDraw {
    Vector3 position{0};
    float size = 0;
    Color color = Color::White();
    bool round = true;
    float spin = 0;
};

/// One element of the screen overlay, in screen pixels (origin bottom-left): a tinted,
/// optionally textured rectangle, or a text laid out in its rectangle.
/// The face of an overlay text: the plain sans of small text, or the rounded title face.
enum class OverlayFontFace { Plain, Title };

struct OverlayItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    /// x, y, width, height.
    Vector4 rect{0};
    Color color = Color::White();
    std::shared_ptr<const Texture> texture;
    /// Texture coordinates of the rectangle's corners: min u, min v, max u, max v.
    Vector4 uv{0, 0, 1, 1};
    std::string text;
    /// Text height in pixels.
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    OverlayFontFace font = OverlayFontFace::Plain;
};

/// The scene's directional light as the frame sees it.
struct FrameLight {
    bool present = false;
    Vector3 direction{0, -1, 0};
    Color color = Color::White();
    float intensity = 1;
    float shadowStrength = 0;
};

/// The frame's complete draw list.
struct RenderFrame {
    int width = 0;
    int height = 0;
    RenderView view;
    FrameLight light;
    std::vector<MeshDraw> meshes;
    std::vector<SpriteDraw> sprites;
    std::vector<ParticleDraw> particles;
    std::vector<DebugLine> lines;
    std::vector<OverlayItem> overlay;

    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    void Clear();
};

}  // namespace spool
