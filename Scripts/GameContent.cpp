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
#include "platform/serialize/JsonParse.h"

namespace spool {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCurveSuffix = ".curve.json";

bool IsCurveFile(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.size() > kCurveSuffix.size() && name.ends_with(kCurveSuffix);
}

std::string LoadCurveFile(const fs::path& file, AssetLibrary& library) {
    nlohmann::json json;
    if (std::string error; !JsonParse::ParseFile(file.string(), {}, json, error)) return error;
    auto asset = std::make_shared<CurveAsset>();
    if (std::string error = FromJson(json, asset->curve); !error.empty()) return file.string() + ": " + error;
    const std::string name = file.filename().string();
    asset->name = name.substr(0, name.size() - kCurveSuffix.size());
    library.Add(asset);
    return {};
}

}  // namespace

std::string GameContent::LoadCurves(const fs::path& contentDir, AssetLibrary& library) {
    const fs::path folder = contentDir / "curves";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && IsCurveFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        if (std::string error = LoadCurveFile(file, library); !error.empty()) return error;
    return {};
}

std::string GameContent::LoadTemplateLists(const fs::path& contentDir, AssetLibrary& library) {
    if (std::string e = LevelsConfig::Load(contentDir / "levels" / "LevelsConfig.json", library); !e.empty())
        return e;
    if (std::string e = LevelsConfig::Load(contentDir / "levels" / "ChallengesConfig.json", library);
        !e.empty())
        return e;
    return PicturesConfig::Load(contentDir / "pictures" / "PicturesConfig.json", library);
}

}  // namespace spool
