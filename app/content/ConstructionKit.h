#pragma once
// The construction scene's objects: the part catalogue, the handle, hinge, bend-pair,
// final-deformer and full-strip templates, and the creators that use them.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace spool {

class LevelCreator;
class LineCreator;

/// What ConstructionKit::Build made.
struct ConstructionKitObjects {
    LevelCreator* levelCreator = nullptr;
    LineCreator* lineCreator = nullptr;
    /// The inactive root holding every template.
    GameObject* templates = nullptr;
};

/// Builds the construction tools' scene content into the active scene. The layout is the
/// verified strip geometry authored flat: every bend sits one unit beyond its crease (where its
/// fold-extension handle stood), its axis and hinge at the crease on the parts' mid-plane;
/// hinges are flat and bends straight until a strip is folded for play (LevelFolding).
class ConstructionKit {
public:
    /// Half the part thickness: creases lie on the parts' mid-plane.
    static constexpr float kMidPlane = -0.025f;
    /// Radius of a 180° fold and the top bound of a folded bend (π · radius).
    static constexpr float kRadius = 0.04f;
    static constexpr float kTop = 0.12566371f;
    /// A bend sits this far beyond its crease, along its own x.
    static constexpr float kCreaseOffset = 1;
    /// Height of the handles above the board (towards the camera, −z).
    static constexpr float kHandleHeight = -0.12f;

    /// Registers the handle meshes and materials in the global asset library.
    static void RegisterAssets();
    /// The EventSystem object (LevelCreator), the LineCreator with the loaded palette and an
    /// inactive "Templates" root. Needs the part meshes and palette registered.
    static ConstructionKitObjects Build();
};

}  // namespace spool
