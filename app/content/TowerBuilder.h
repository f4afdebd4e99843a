#pragma once
// Builds a curve tower over the crossing of two strips of an inner level: its trigger box, its
// body, its configuration and the curves that lift the strip on top over the one below.
#include <functional>
#include <string>
#include <vector>

#include "app/content/LevelSource.h"

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace spool {

/// Builds towers in the layout the strips expect: a box trigger the hinge colliders of the
/// crossing meet, an open frame for a body, and per strip a curve-displace deformer ("Curve
/// from <Colour>") listed on the other strip's tower parts. A strip's curve is on while that
/// strip is held below the top and lifts the strip over it by `kLift`, clear of a folded flap.
class TowerBuilder {
public:
    /// Half the side of the trigger box: it reaches the strips' hinge colliders at the crossing.
    static constexpr float kTriggerHalfSide = 0.8f;
    /// Depth of the trigger box; strips and folded flaps lie well inside it.
    static constexpr float kTriggerDepth = 1;
    /// Lift of the strip on top over the crossing: two layers and their gap (0.13) and 0.06 air.
    static constexpr float kLift = 0.19f;
    /// Length of the lift along the lifted strip: 0.3 of it rises, 0.4 is level over the
    /// crossing, 0.25 falls.
    static constexpr float kLiftLength = 3;
    /// The material of a tower's body.
    static constexpr const char* kMaterialName = "Tower";

    /// Adds the body material to `library`.
    static void RegisterMaterial(AssetLibrary& library = AssetLibrary::Global());

    /// The object a level source names on a built strip: a hinge or a part ("centre",
    /// "right0", ...), or nullptr.
    using PlaceFinder = std::function<GameObject*(int strip, const std::string& place, bool hinge)>;

    /// Adds the tower under `innerRoot`; `strips` are the inner level's built strips in order.
    /// Returns an error naming the field, or empty.
    static std::string Build(const TowerSpec& spec, GameObject& innerRoot,
                             const std::vector<GameObject*>& strips, const PlaceFinder& find);
};

}  // namespace spool
