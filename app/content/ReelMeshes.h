#pragma once
// The reel's loose tape end and its marker, generated to match the spool's meshes.
#include <memory>

#include "platform/core/Asset.h"
#include "platform/render/Mesh.h"

namespace spool {

/// Meshes of the reel's tail (the loose end of the wound tape) and of its marker (a tab on the
/// flange). Both are built in a frame whose x is right, y up and −z towards the camera, like the
/// spool's own meshes; the scene turns their objects to match.
class ReelMeshes {
public:
    /// Name of the tail mesh.
    static constexpr const char* kTailMeshName = "SpoolTail";
    /// The direction in which the tail slides outwards as the spool fills (x right, y up): the
    /// tail's origin sits on the rim of the wound tape along it.
    static constexpr float kTailDirectionX = 0.788f;
    static constexpr float kTailDirectionY = -0.616f;
    /// Width of the loose end, how far it hangs from the rim (its rounded end included), how far
    /// it runs back along the rim so that it leaves the roll without a gap, and its thickness.
    static constexpr float kTailWidth = 0.3f;
    static constexpr float kTailReach = 0.62f;
    static constexpr float kTailTuck = 0.14f;
    static constexpr float kTailThickness = 0.03f;
    /// How far the tape's middle lies outside the rim: its inner edge overlaps the roll's edge
    /// by a hair, so that it trails from the roll's outside rather than lying across its face.
    static constexpr float kTailOffset = kTailWidth / 2 - 0.04f;
    /// The loose end: a short flat tape leaving the roll's rim along its tangent, the way the
    /// tape's last turn trails (clockwise, down and to the left), face towards the camera at
    /// z = 0, with a rounded free end and a thin side wall behind. uv.y runs across the tape (0
    /// and 1 on its edges, the rounded end included) so that the tape's edge line shows as on the
    /// strips. Sub-mesh 0 is the face, sub-mesh 1 the side wall; both take the tape's colour.
    static std::shared_ptr<Mesh> MakeTail();

    /// Name of the marker mesh.
    static constexpr const char* kMarkerMeshName = "SpoolMarker";
    /// Where the marker sits: radius of the flange's rim and the marker's depth (the flange face
    /// lies at z = 0.3 from the reel's centre; the marker floats just in front of it).
    static constexpr float kFlangeRadius = 1.4f;
    static constexpr float kMarkerDepth = 0.27f;
    /// The marker: a small tab set into the top of the flange's rim, its rounded head just
    /// clearing the rim, whose lower end is a short pointer aimed at the spool's centre. Sub-mesh 0 is the
    /// tab's light face, sub-mesh 1 its darker outline, a little larger and just behind it.
    static std::shared_ptr<Mesh> MakeMarker();

    /// Adds both meshes to `library`.
    static void Register(AssetLibrary& library);
};

}  // namespace spool
