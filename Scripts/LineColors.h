#pragma once
// The strip colours, part shapes and the palette records, with the named colour-set list.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/serialize/EnumName.h"

namespace spool {

class Fields;

/// A strip colour; the value indexes the palette `LineCreator::materials`, the name names the strip.
enum class LineColor : std::int32_t {
    Red = 0,
    Green = 1,
    Blue = 2,
    Yellow = 3,
    Purple = 4,
    Black = 5,
    Pink = 6,
    PinkRed = 7,
    DeepSeaGreenBlue = 8,
    BlueFlat = 9,
    GreenYellow = 10,
    RedWarm = 11,
    Cyan = 12,
    DarkTurquoise = 13,
    DeepPink = 14,
    LimeGreen = 15,
    PaleGreen = 16,
    MediumPurple = 17,
    Tomato = 18,
    DeepBlue = 19,
    Orange = 20,
    White = 21,
};

/// Number of strip colours.
inline constexpr int kLineColorCount = 22;

/// Which ends of a part join other parts (it picks the part's mesh template).
enum class PartType : std::int32_t { TwoEnded = 0, End = 1, Middle = 2, Start = 3 };

/// Names of the strip colours as files and strip objects use them.
std::span<const EnumName<LineColor>> EnumNames(LineColor);
/// Names of the part shapes as files use them.
std::span<const EnumName<PartType>> EnumNames(PartType);
/// The colour's name ("Red"); the number as text for a value without a name.
std::string LineColorName(LineColor color);

/// One palette entry: the materials of a part's face (slot 0) and back (slot 1).
struct LineMaterial {
    std::shared_ptr<Material> Face;
    std::shared_ptr<Material> Back;
    void describe(Fields& f);
};

/// A named pair of front and back materials.
struct ColorSet {
    std::string colorName;
    std::shared_ptr<Material> FrontColor;
    std::shared_ptr<Material> BackColor;
    /// A slot left unfilled in the editor.
    bool empty() const { return colorName.empty() && !FrontColor && !BackColor; }
    void describe(Fields& f);
};

/// A list of named colour sets, filled in the editor.
class LineColors : public Component {
public:
    /// The colour sets; starts with five empty slots.
    std::vector<ColorSet> allColors = std::vector<ColorSet>(5);

    /// The first filled entry whose name is exactly `name`, or nullptr (do not keep the pointer
    /// across changes of `allColors`).
    const ColorSet* GetColorSet(const std::string& name) const;

    void describe(Fields& f) override;
};

}  // namespace spool
