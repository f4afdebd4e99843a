/*
 * Reads the palette's JSON file and turns its colours into named materials in an asset library.
 * Load checks the file and builds the colour materials in a local list first, then registers them,
 * followed by the board papers, the picture sheet and the fold mark. Field faults are thrown as
 * FieldError inside Load and leave it as plain text. Materials later finds the strip materials
 * again by name, so both sides go through FaceName and BackName.
 */
#include "app/content/Palette.h"

#include <cctype>

#include "app/content/BoardPaper.h"
#include "app/content/PictureSheet.h"
#include "platform/render/Material.h"
#include "platform/serialize/FieldError.h"
#include "platform/serialize/JsonValues.h"
#include "platform/serialize/SceneReader.h"

namespace spool {

namespace {

// The library is later searched by this name, so it has to be set before the material is added.
std::shared_ptr<Material> MakeMaterial(std::string name, const Color& color) {
    auto material = std::make_shared<Material>("Lit", color);
    material->name = std::move(name);
    return material;
}

// Puts the field's path in front of any fault: with `where` "colors[2]" and key "face", an absent
// field reads "colors[2].face: missing".
Color ReadColor(const Json& entry, const char* key, const std::string& where) {
    if (!entry.contains(key)) throw FieldError(where + "." + key + ": missing");
    Color c;
    try {
        FromJson(entry[key], c);
    } catch (const FieldError& e) {
        throw FieldError(where + "." + key + ": " + e.what());
    }
    return c;
}

}  // namespace

std::string Palette::FaceName(LineColor color) {
    return LineColorName(color) + "Face";
}
std::string Palette::BackName(LineColor color) {
    return LineColorName(color) + "Back";
}

std::string Palette::ReelMaterialName(const std::string& part) {
    std::string name = "Spool" + part;
    // "Spool" fills indices 0 to 4, so index 5 is the first letter of `part`: "Spoolhub" becomes
    // "SpoolHub". The cast is needed because toupper is undefined for negative char values.
    name[5] = char(std::toupper(static_cast<unsigned char>(name[5])));
    return name;
}

std::string Palette::Load(const std::filesystem::path& file, AssetLibrary& library) {
    const std::string label = file.string();
    std::string text, error;
    Json json;
    // Parsing runs only if reading succeeded, and whichever step fails leaves its message in
    // `error`.
    if (!SceneReader::ReadText(file, label, text, error) || !SceneReader::Parse(text, label, json, error))
        return error;
    if (!json.is_object() || !json.contains("colors") || !json["colors"].is_array())
        return label + ": colors: expected an array of {\"name\", \"face\", \"back\"}";
    const Json& colors = json["colors"];
    // The exact count keeps the indexing by colour below within the array.
    if (colors.size() != static_cast<size_t>(kLineColorCount))
        return label + ": colors: expected " + std::to_string(kLineColorCount) +
               " entries, one per strip colour, got " + std::to_string(colors.size());
    // Materials wait here until every field has been read, so a fault in the last entry still
    // leaves the library untouched.
    std::vector<std::shared_ptr<Material>> made;
    Color regularBoard, challengeBoard;
    try {
        if (!json.contains("boards") || !json["boards"].is_object())
            throw FieldError("boards: expected {\"regular\", \"challenge\"}, the colours of the two boards");
        regularBoard = ReadColor(json["boards"], "regular", "boards");
        challengeBoard = ReadColor(json["boards"], "challenge", "boards");
        if (!json.contains("reel") || !json["reel"].is_object())
            throw FieldError("reel: expected {\"flange\", \"hub\", \"core\"}, the colours of the spool");
        for (const char* part : {"flange", "hub", "core"})
            made.push_back(MakeMaterial(ReelMaterialName(part), ReadColor(json["reel"], part, "reel")));
        for (int i = 0; i < kLineColorCount; ++i) {
            const auto color = static_cast<LineColor>(i);
            const Json& entry = colors[static_cast<size_t>(i)];
            const std::string where = "colors[" + std::to_string(i) + "]";
            if (!entry.is_object()) throw FieldError(where + ": expected an object, got " + JsonText(entry));
            const std::string expected = LineColorName(color);
            // Entries are matched by position, and the name only confirms it: two swapped entries
            // are rejected instead of silently exchanging their colours.
            if (!entry.contains("name") || entry["name"] != expected)
                throw FieldError(where + ".name: expected \"" + expected +
                                 "\" (entries follow the colour order)");
            made.push_back(MakeMaterial(FaceName(color), ReadColor(entry, "face", where)));
            // Face and back must be the last two materials pushed, because the loop below picks
            // them by position. For the first colour, after three reel materials, those are
            // indices 3 and 4.
            made.push_back(MakeMaterial(BackName(color), ReadColor(entry, "back", where)));
            // A thin darker line along the long edges keeps neighbours of close colours apart.
            for (std::size_t side = made.size() - 2; side < made.size(); ++side)
                made[side]->SetFloat("_EdgeLine", kEdgeLine);
        }
    } catch (const FieldError& e) {
        // Thrown messages name only the field; the file is added here.
        return label + ": " + e.what();
    }
    for (auto& material : made) library.Add(std::move(material));
    // Must come before the lookup below, which takes the regular board's texture for the picture
    // sheet, or passes null if that material is not found.
    BoardPaper::Register(regularBoard, challengeBoard, library);
    const auto board = library.Find<Material>(BoardPaper::kRegularMaterial);
    PictureSheet::Register(board ? board->mainTexture : nullptr, library);
    // Made in code with fixed values, so the palette file has no entry for it.
    auto mark = std::make_shared<Material>("DashedLine", Color(1, 1, 1, 0));
    mark->name = "FoldMark";
    library.Add(std::move(mark));
    return {};
}

std::vector<LineMaterial> Palette::Materials(const AssetLibrary& library) {
    std::vector<LineMaterial> out;
    for (int i = 0; i < kLineColorCount; ++i) {
        const auto color = static_cast<LineColor>(i);
        // A missing material still takes its slot as a null pointer, so an index into the result
        // always equals the LineColor value.
        out.push_back({library.Find<Material>(FaceName(color)), library.Find<Material>(BackName(color))});
    }
    return out;
}

}  // namespace spool
