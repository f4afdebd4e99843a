#pragma once
// The meshes of strip parts, generated from their length.
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/render/Mesh.h"

namespace spool {

/// How one end of a strip part is cut.
struct PartEnd {
    enum class Kind {
        Square,  ///< a straight end with its wall (a part on its own, as the tools show it)
        Join,    ///< a straight join to the next part: no wall, no edge line, shared vertices
        Round,   ///< a free end of the strip: rounded corners, a wall and the edge line round it
        Crease,  ///< a join crossed by a turned crease: the grid runs along the crease
    };
    Kind kind = Kind::Square;
    /// For a crease: its angle from the part's y axis, in whole degrees (|angle| < 90); the
    /// crease passes through the end's middle and reaches x = end + y·tan(angle).
    int degrees = 0;
    bool operator==(const PartEnd&) const = default;
};

/// The two ends of a part: `start` at x = 0, `end` at x = L.
struct PartShape {
    PartEnd start, end;
    bool operator==(const PartShape&) const = default;
};

/// Flat strip-part meshes "Part<L>": x from 0 to L, y from −0.5 to 0.5, z from −0.05 (the face,
/// towards the camera) to 0 (the back, on the board). Sub-mesh 0 is the face, sub-mesh 1 the
/// back with the side walls. The name's only digits are the length, which the game reads.
class PartMeshes {
public:
    /// Shortest and longest part the game ships.
    static constexpr int kMinLength = 1;
    static constexpr int kMaxLength = 12;
    /// Grid spacing along the strip (keeps a moving bend smooth) and across it.
    static constexpr float kStepAlong = 0.05f;
    static constexpr float kStepAcross = 0.1f;
    /// Thickness of a part.
    static constexpr float kThickness = 0.05f;

    /// Radius of a free end's rounded corners and the segments of each corner's arc.
    static constexpr float kEndRadius = 0.25f;
    static constexpr int kEndSegments = 8;

    /// A new mesh of a part `length` units long (1 to 12), or nullptr for another length.
    static std::shared_ptr<Mesh> Make(int length);
    /// A part with the given ends (nullptr for a length out of range or a crease of 90° or more).
    /// The face and the back share one triangulation of the outline: a grid 0.05 along the
    /// strip and 0.1 across whose columns lie along each end's crease, so a turned fold
    /// bends it along straight rows of vertices. The face's uv.y is the distance to the
    /// nearest edge that is not a join (0.5 in the middle), where the shader draws the edge line.
    static std::shared_ptr<Mesh> Make(int length, const PartShape& shape);
    /// "Part<length>" for square ends; otherwise "Part<length>-<start>-<end>", each end
    /// "square", "join", "round" or "crease" with the angle as a sign and Roman numerals
    /// ("creaseMinusXLV"), so that the name's only digits stay the length.
    static std::string NameOf(int length, const PartShape& shape = {});
    /// The length a part mesh name gives, or 0 when it is not such a name with L from 1 to 12;
    /// `shape` (when given) receives its ends.
    static int LengthOf(const std::string& name, PartShape* shape = nullptr);
    /// The part mesh a name describes, or nullptr: the asset library makes shaped parts on
    /// first use under this name.
    static std::shared_ptr<Mesh> MakeNamed(const std::string& name);

private:
    /// Builds the mesh Make(length, shape) copies out.
    static std::shared_ptr<Mesh> Build(int length, const PartShape& shape);

public:
    /// Adds the meshes of every length to `library` (replacing earlier ones of the same name).
    static void Register(AssetLibrary& library = AssetLibrary::Global());
    /// The fold-mark mesh: a thin quad along the bend frame's z, just above the face.
    static std::shared_ptr<Mesh> MakeFoldMark();

    /// Name of the tower body mesh.
    static constexpr const char* kTowerMeshName = "TowerFrame";
    /// Half the distance between a tower's posts, their half width and the frame's height.
    static constexpr float kTowerHalfSpan = 1.0f;
    static constexpr float kTowerPostHalfWidth = 0.12f;
    static constexpr float kTowerHeight = 0.66f;
    /// The body of a curve tower: four posts standing on the board round a crossing of two
    /// strips, joined at the top by four beams, open in the middle so that the stacked strips
    /// show through. Centred on the tower's origin; up is −z.
    static std::shared_ptr<Mesh> MakeTowerFrame();

    /// Name of the spool mesh.
    static constexpr const char* kSpoolMeshName = "SpoolDisc";
    /// Wedges round the spool's face; every `kSpoolMarkEvery`-th one is the tape's loose end.
    static constexpr int kSpoolWedges = 48;
    static constexpr int kSpoolMarkEvery = 48;
    /// Radius of the hub and the number of tape layers drawn between hub and edge.
    static constexpr float kSpoolHub = 0.3f;
    static constexpr int kSpoolRings = 6;
    /// The reel's wound tape: a disc of radius 1 whose axis is z, its face towards the camera
    /// at z = −0.2 and its back at z = 0.2. Sub-mesh 0 takes the tape's colour: the face between
    /// hub and edge, drawn as rings of layers, and the side. Sub-mesh 1 holds the hub, the
    /// tape's loose end (one wedge, so that a turning spool is seen to turn) and the back.
    static std::shared_ptr<Mesh> MakeSpoolDisc();

    /// Name of the spool's flange mesh.
    static constexpr const char* kFlangeMeshName = "SpoolFlange";
    /// The flange behind the wound tape: a disc of radius 1 in the plane z = 0 facing the camera
    /// (−z), with an edge 0.12 deep behind it. Sub-mesh 0 is the flange's face; sub-mesh 1 the
    /// darker rim, the hub in the middle and the edge.
    static std::shared_ptr<Mesh> MakeSpoolFlange();
};

/// Registers the part meshes (and the fold mark) in the global asset library at content load.
void RegisterPartMeshes();

}  // namespace spool
