/*
 * Ties strip colours and part shapes to their text names and looks up named colour sets. Two
 * constant tables hold the names; the EnumNames overloads hand them out as views, and
 * LineColorName searches the colour table by value. The describe methods list the stored fields of
 * the palette and colour-set records.
 */
#include "Scripts/LineColors.h"

#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

namespace {

// A new colour needs a row here and a higher kLineColorCount; more rows than that count do not
// compile.
constexpr std::array<EnumName<LineColor>, kLineColorCount> kColorNames{{
    {LineColor::Red, "Red"},
    {LineColor::Green, "Green"},
    {LineColor::Blue, "Blue"},
    {LineColor::Yellow, "Yellow"},
    {LineColor::Purple, "Purple"},
    {LineColor::Black, "Black"},
    {LineColor::Pink, "Pink"},
    {LineColor::PinkRed, "PinkRed"},
    {LineColor::DeepSeaGreenBlue, "DeepSeaGreenBlue"},
    {LineColor::BlueFlat, "BlueFlat"},
    {LineColor::GreenYellow, "GreenYellow"},
    {LineColor::RedWarm, "RedWarm"},
    {LineColor::Cyan, "Cyan"},
    {LineColor::DarkTurquoise, "DarkTurquoise"},
    {LineColor::DeepPink, "DeepPink"},
    {LineColor::LimeGreen, "LimeGreen"},
    {LineColor::PaleGreen, "PaleGreen"},
    {LineColor::MediumPurple, "MediumPurple"},
    {LineColor::Tomato, "Tomato"},
    {LineColor::DeepBlue, "DeepBlue"},
    {LineColor::Orange, "Orange"},
    {LineColor::White, "White"},
}};

constexpr std::array<EnumName<PartType>, 4> kPartTypeNames{{
    {PartType::TwoEnded, "TwoEnded"},
    {PartType::End, "End"},
    {PartType::Middle, "Middle"},
    {PartType::Start, "Start"},
}};

}  // namespace

// The argument's value is ignored; its type alone picks the overload.
std::span<const EnumName<LineColor>> EnumNames(LineColor) {
    return kColorNames;
}
std::span<const EnumName<PartType>> EnumNames(PartType) {
    return kPartTypeNames;
}

std::string LineColorName(LineColor color) {
    for (const auto& n : kColorNames)
        if (n.value == color) return std::string(n.name);
    return std::to_string(static_cast<std::int32_t>(color));
}

void LineMaterial::describe(Fields& f) {
    f("Face", Face);
    f("Back", Back);
}

void ColorSet::describe(Fields& f) {
    f("colorName", colorName);
    f("FrontColor", FrontColor);
    f("BackColor", BackColor);
}

const ColorSet* LineColors::GetColorSet(const std::string& name) const {
    // A slot with a name but no materials is not empty, so a match can carry null materials.
    for (const ColorSet& set : allColors)
        if (!set.empty() && set.colorName == name) return &set;
    return nullptr;
}

void LineColors::describe(Fields& f) {
    f("allColors", allColors);
}

}  // namespace spool
