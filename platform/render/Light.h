#pragma once
// The scene's directional light.
#include "platform/core/Component.h"
#include "platform/math/Geometry.h"

namespace spool {

/// A directional light shining along its transform's forward (+z) axis; the game turns the
/// light by rotating that transform. The first active, enabled light lights the scene.
class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    /// Darkness of shadows in [0, 1] (0: none).
    float shadowStrength = 0.6f;

    /// World direction in which the light travels.
    Vector3 direction() const;

    void describe(Fields& fields) override;
};

}  // namespace spool
