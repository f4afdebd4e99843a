#pragma once
// Surface look of a renderer: shader by name, colour, main texture with offset and scale.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/math/Geometry.h"
#include "platform/render/Texture.h"

namespace spool {

/// Render queues: opaque geometry first, then transparent geometry back to front.
enum class RenderQueue : int { Geometry = 2000, Transparent = 3000 };

/// A material asset, shared between renderers unless a renderer makes its own instance.
/// Shaders the renderer knows: "Lit", "Masked", "PicturePaint", "Unlit", "DashedLine", "Sprite";
/// an unknown name draws as "Lit".
class Material : public Asset {
public:
    Material() = default;
    explicit Material(std::string shaderName, Color mainColor = Color::White())
        : color(mainColor), shader(std::move(shaderName)) {}

    Color color = Color::White();
    std::string shader = "Lit";
    std::shared_ptr<Texture> mainTexture;
    /// Added to the texture coordinates (after scaling); pictures are painted by scrolling it.
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    /// -1: from the colour (transparent when alpha < 1); otherwise the queue given.
    int renderQueue = -1;

    /// The queue drawn in: the explicit one, or Transparent when the colour has alpha < 1.
    int effectiveRenderQueue() const;
    bool isTransparent() const { return effectiveRenderQueue() >= int(RenderQueue::Transparent); }

    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    /// The value set for `property`, or 0 when never set.
    float GetFloat(const std::string& property) const;
    bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    const std::map<std::string, float>& floats() const { return floats_; }

    /// A copy owned by one renderer, named "<name> (Instance)".
    std::shared_ptr<Material> CloneInstance() const;

private:
    std::map<std::string, float> floats_;
};

}  // namespace spool
