#pragma once
// The strip colour palette: face and back materials of every strip colour.
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/LineColors.h"
#include "platform/core/Asset.h"

namespace spool {

/// Loads content/palette/palette.json: "boards" {"regular", "challenge"} (the colours of the two
/// boards), "reel" {"flange", "hub", "core"} (the spool) and "colors", a list of {"name", "face", "back"} in LineColor order. Registers the
/// materials "<Colour>Face" and "<Colour>Back", "FoldMark" and the boards' materials as assets.
class Palette {
public:
    /// How much darker a strip is along its long edges (0 to 1).
    static constexpr float kEdgeLine = 0.3f;
    /// Registers the palette's materials; returns an error naming the file and the field, or
    /// empty when every colour loaded. On an error nothing is registered.
    static std::string Load(const std::filesystem::path& file,
                            AssetLibrary& library = AssetLibrary::Global());
    /// The palette entries, in LineColor order, from `library` (empty slots for missing ones).
    static std::vector<LineMaterial> Materials(const AssetLibrary& library = AssetLibrary::Global());
    /// "<Colour>Face" / "<Colour>Back".
    static std::string FaceName(LineColor color);
    static std::string BackName(LineColor color);
    /// "SpoolFlange", "SpoolHub", "SpoolCore" for the palette's "reel" entries "flange", "hub",
    /// "core".
    static std::string ReelMaterialName(const std::string& part);
};

}  // namespace spool
