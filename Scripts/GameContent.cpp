/*
 * Reads the game's data files into an AssetLibrary. Curve and material files are found by suffix,
 * sorted by path and loaded one by one, while the template lists come from fixed paths. Errors
 * travel as text, and an empty string means success; the material and sprite readers throw
 * FieldError instead, which LoadMaterialsFile turns into text. The first error ends a step, but
 * assets added from earlier files stay in the library.
 */
#include "Scripts/GameContent.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/LevelsConfig.h"
#include "Scripts/PicturesConfig.h"
#include "platform/curves/CurveAsset.h"
#include "platform/curves/CurveJson.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/serialize/FieldError.h"
#include "platform/serialize/JsonValues.h"
#include "platform/serialize/SceneReader.h"
#include "platform/serialize/JsonParse.h"

namespace spool {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCurveSuffix = ".curve.json";

bool IsCurveFile(const fs::path& file) {
    const std::string name = file.filename().string();
    // The name must be longer than the suffix, so a file called just ".curve.json" is refused and
    // the asset name cut from it cannot be empty.
    return name.size() > kCurveSuffix.size() && name.ends_with(kCurveSuffix);
}

std::string LoadCurveFile(const fs::path& file, AssetLibrary& library) {
    nlohmann::json json;
    if (std::string error; !JsonParse::ParseFile(file.string(), {}, json, error)) return error;
    auto asset = std::make_shared<CurveAsset>();
    if (std::string error = FromJson(json, asset->curve); !error.empty()) return file.string() + ": " + error;
    const std::string name = file.filename().string();
    // "bend.curve.json" has 15 characters and the suffix 11, so the first 4, "bend", become the
    // asset name. The folder plays no part: equal file names in different subfolders give equal
    // asset names.
    asset->name = name.substr(0, name.size() - kCurveSuffix.size());
    library.Add(asset);
    return {};
}

constexpr std::string_view kMaterialsSuffix = ".materials.json";

/// A unit panel in the xy plane at z = -0.5, facing the camera (-z), u to the right and v up.
/// Sitting on the front of its object, a panel stays in front of the picture's paint layer,
/// which is the same panel flattened towards the object's centre.
std::shared_ptr<Mesh> MakePicturePanel() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "PicturePanel";
    mesh->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}};
    mesh->normals = std::vector<Vector3>(4, Vector3(0, 0, -1));
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The corners run from bottom left through bottom right and top right to top left. In the
    // order 0, 2, 1 the cross product of the edges points along -z, as the normals do; swapping
    // two indices would turn that triangle round.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    mesh->RecalculateBounds();
    return mesh;
}

// `where` names the entry, for example "materials[2]", so a bad colour is reported as
// "materials[2].color: ..." with the file path put in front by LoadMaterialsFile. A missing
// "shader" means PicturePaint; without "color" or "texture" the material keeps what its
// constructor set.
std::shared_ptr<Material> ReadPictureMaterial(const Json& entry, const fs::path& folder,
                                              const std::string& where) {
    if (!entry.is_object()) throw FieldError(where + ": expected an object, got " + JsonText(entry));
    // The contains test has to come first, because the JSON library does not allow indexing a
    // const object with a key it lacks.
    if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty())
        throw FieldError(where + ".name: expected a material name");
    auto material = std::make_shared<Material>(entry.value("shader", std::string("PicturePaint")));
    material->name = entry["name"].get<std::string>();
    if (entry.contains("color")) {
        try {
            FromJson(entry["color"], material->color);
        } catch (const FieldError& e) {
            throw FieldError(where + ".color: " + e.what());
        }
    }
    if (entry.contains("texture")) {
        if (!entry["texture"].is_string()) throw FieldError(where + ".texture: expected a PNG file name");
        std::string error;
        // Texture names are relative to the folder of the materials file, not to the content
        // folder.
        material->mainTexture =
            Texture::LoadPng((folder / entry["texture"].get<std::string>()).string(), error);
        if (!material->mainTexture) throw FieldError(where + ".texture: " + error);
    }
    return material;
}

std::shared_ptr<Sprite> ReadSprite(const Json& entry, const fs::path& folder, const std::string& where) {
    if (!entry.is_object()) throw FieldError(where + ": expected an object, got " + JsonText(entry));
    if (!entry.contains("name") || !entry["name"].is_string())
        throw FieldError(where + ".name: expected a sprite name");
    if (!entry.contains("texture") || !entry["texture"].is_string())
        throw FieldError(where + ".texture: expected a PNG file name");
    std::string error;
    auto texture = Texture::LoadPng((folder / entry["texture"].get<std::string>()).string(), error);
    if (!texture) throw FieldError(where + ".texture: " + error);
    auto sprite = Sprite::Create(std::move(texture), entry["name"].get<std::string>());
    // When absent, the value set by Sprite::Create stays. Zero is refused along with negative
    // numbers.
    if (entry.contains("pixelsPerUnit")) {
        if (!entry["pixelsPerUnit"].is_number() || entry["pixelsPerUnit"].get<float>() <= 0)
            throw FieldError(where + ".pixelsPerUnit: expected a positive number");
        sprite->pixelsPerUnit = entry["pixelsPerUnit"].get<float>();
    }
    if (entry.contains("pivot")) {
        try {
            FromJson(entry["pivot"], sprite->pivot);
        } catch (const FieldError& e) {
            throw FieldError(where + ".pivot: " + e.what());
        }
    }
    return sprite;
}

// Works in two passes: all entries are read into local lists, and only then are they added. An
// error in the last sprite therefore keeps every material of this file out of the library too.
// "materials" is required even in a file that is there for its sprites, though it may be empty;
// "sprites" may be missing.
std::string LoadMaterialsFile(const fs::path& file, AssetLibrary& library) {
    const std::string label = file.string();
    std::string text, error;
    Json json;
    if (!SceneReader::ReadText(file, label, text, error) || !SceneReader::Parse(text, label, json, error))
        return error;
    if (!json.is_object() || !json.contains("materials") || !json["materials"].is_array())
        return label + ": materials: expected an array of {\"name\", \"shader\", \"color\", \"texture\"}";
    std::vector<std::shared_ptr<Material>> made;
    std::vector<std::shared_ptr<Sprite>> sprites;
    try {
        const Json& list = json["materials"];
        for (size_t i = 0; i < list.size(); ++i)
            made.push_back(
                ReadPictureMaterial(list[i], file.parent_path(), "materials[" + std::to_string(i) + "]"));
        if (json.contains("sprites")) {
            if (!json["sprites"].is_array())
                throw FieldError("sprites: expected an array of {\"name\", \"texture\"}");
            const Json& entries = json["sprites"];
            for (size_t i = 0; i < entries.size(); ++i)
                sprites.push_back(
                    ReadSprite(entries[i], file.parent_path(), "sprites[" + std::to_string(i) + "]"));
        }
    } catch (const FieldError& e) {
        return label + ": " + e.what();
    }
    for (auto& material : made) library.Add(std::move(material));
    for (auto& sprite : sprites) library.Add(std::move(sprite));
    return {};
}

}  // namespace

std::string GameContent::LoadPictureAssets(const fs::path& contentDir, AssetLibrary& library) {
    // The panel needs no file, so it is added even when both folders are missing.
    library.Add(MakePicturePanel());
    std::vector<fs::path> files;
    for (const char* folderName : {"pictures", "tutorial"}) {
        const fs::path folder = contentDir / folderName;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.size() > kMaterialsSuffix.size() &&
                name.ends_with(kMaterialsSuffix))
                files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting makes the load order repeatable, and with it
    // which of several errors is reported.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        if (std::string error = LoadMaterialsFile(file, library); !error.empty()) return error;
    return {};
}

std::string GameContent::LoadCurves(const fs::path& contentDir, AssetLibrary& library) {
    const fs::path folder = contentDir / "curves";
    std::error_code ec;
    // A missing folder counts as success with nothing loaded.
    if (!fs::is_directory(folder, ec)) return {};
    std::vector<fs::path> files;
    // Subfolders are searched as well, unlike in LoadPictureAssets, which reads only the top level
    // of its two folders.
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && IsCurveFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        if (std::string error = LoadCurveFile(file, library); !error.empty()) return error;
    return {};
}

std::string GameContent::LoadTemplateLists(const fs::path& contentDir, AssetLibrary& library) {
    // The first list that fails ends the step: after an error in the levels file, neither
    // challenges nor pictures are read.
    if (std::string e = LevelsConfig::Load(contentDir / "levels" / "LevelsConfig.json", library); !e.empty())
        return e;
    if (std::string e = LevelsConfig::Load(contentDir / "levels" / "ChallengesConfig.json", library);
        !e.empty())
        return e;
    return PicturesConfig::Load(contentDir / "pictures" / "PicturesConfig.json", library);
}

}  // namespace spool
