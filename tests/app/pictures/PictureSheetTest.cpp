// The picture's paper: the layers of a picture on its sheet stack in depth without fighting or
// parting, and the generated sheet and shadow textures have the edges a player sees.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/content/BoardPaper.h"
#include "app/content/PictureSheet.h"

namespace spool {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Content() {
    return fs::path(SPOOL_SOURCE_DIR) / "content";
}

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

const Json* FindObject(const Json& objects, const std::string& name) {
    for (const Json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

/// Depths (world z from the sheet's centre, + away from the camera) of what makes up a picture
/// in the shipped scene: the sheet's face, its shadow, and per part its face and its paint layer
/// (the picture's copy flattened to 0.03 of its depth). The "PicturePanel" mesh is a unit square
/// at z = −0.5 of its object.
struct Layers {
    float sheet = 0, shadow = 0;
};

Layers SheetLayers() {
    const Json scene = ReadJson(Content() / "scenes" / "Game.scene.json");
    const Json* paper = FindObject(scene["objects"], "Paper");
    EXPECT_NE(paper, nullptr);
    if (!paper) return {};
    const float depth = (*paper)["scale"][2].get<float>();
    const Json* shadow = paper->contains("children") ? FindObject((*paper)["children"], "Shadow") : nullptr;
    EXPECT_NE(shadow, nullptr) << "the sheet has no shadow";
    const float shadowZ = shadow ? (*shadow)["position"][2].get<float>() : 0;
    return {-0.5f * depth, (shadowZ - 0.5f) * depth};
}

TEST(PictureSheetTest, EveryPictureLiesOnItsPaintLayerJustInFrontOfTheSheet) {
    const Layers sheet = SheetLayers();
    EXPECT_GT(sheet.shadow, sheet.sheet) << "the shadow must lie behind the sheet";
    // Apart by several steps of the depth buffer at the camera's distance from the picture (about
    // 45 units, near plane 0.3, 24 bits: a step is about 0.0004 there) ...
    constexpr float kClear = 0.002f;
    // ... and close enough that the layers do not part visibly as the camera looks up at them.
    constexpr float kParting = 0.3f;
    const Json config = ReadJson(Content() / "pictures" / "PicturesConfig.json");
    ASSERT_FALSE(config["Pictures"].empty());
    for (const Json& name : config["Pictures"]) {
        const Json picture = ReadJson(Content() / "pictures" / (name.get<std::string>() + ".prefab.json"));
        for (const Json& part : picture["children"]) {
            SCOPED_TRACE(name.get<std::string>() + "/" + part.value("name", ""));
            const float face = part["position"][2].get<float>() - 0.5f * part["scale"][2].get<float>();
            const float paint = 0.03f * face;
            EXPECT_LT(paint, sheet.sheet - kClear) << "the paint layer hides behind the sheet";
            EXPECT_LT(face, paint - kClear) << "the part fights its paint layer";
            EXPECT_GT(face, -kParting) << "the part floats off its paint layer";
        }
    }
}

TEST(PictureSheetTest, TheShadowIsSoftAllRoundAndFullUnderTheSheet) {
    const auto shadow = PictureSheet::MakeShadowTexture();
    const int n = shadow->width;
    ASSERT_EQ(shadow->height, n);
    const auto alpha = [&](int x, int y) { return shadow->GetPixel(x, y).a; };
    EXPECT_GT(alpha(n / 2, n / 2), 0.99f);
    // The quad's edges and corners fade to nothing: no hard rim where it ends on the board.
    for (int i = 0; i < n; ++i)
        for (auto [x, y] : {std::pair{i, 0}, {i, n - 1}, {0, i}, {n - 1, i}})
            EXPECT_LT(alpha(x, y), 0.05f) << x << "," << y;
    // From the middle outwards it never grows darker again, along a side and along a diagonal.
    for (int i = n / 2; i + 1 < n; ++i) {
        EXPECT_GE(alpha(i, n / 2) + 1e-6f, alpha(i + 1, n / 2)) << i;
        EXPECT_GE(alpha(i, i) + 1e-6f, alpha(i + 1, i + 1)) << i;
    }
    // Under the sheet's edge it is still clearly there, so it shows round the sheet.
    const int sheetEdge = int(std::lround(n * (0.5f + PictureSheet::kSheetShareOfShadow / 2))) - 1;
    EXPECT_GT(alpha(sheetEdge, n / 2), 0.3f);
}

TEST(PictureSheetTest, TheSheetIsPaperGrainWithADarkerEdge) {
    const auto grain = BoardPaper::MakeTexture(3);
    const auto sheet = PictureSheet::MakeSheetTexture(*grain);
    const int n = sheet->width;
    ASSERT_EQ(n, PictureSheet::kSheetTextureSize);
    float inner = 0, rim = 0, low = 1, high = 0;
    for (int i = 16; i < n - 16; ++i) {
        rim += sheet->GetPixel(i, 0).r + sheet->GetPixel(0, i).r;
        const float v = sheet->GetPixel(i, n / 2).r;
        inner += 2 * v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(rim, inner * 0.9f) << "the cut edge does not stand out";
    EXPECT_GT(high - low, 0.01f) << "no grain";
    EXPECT_LT(high - low, 0.2f) << "a grain that is no longer subtle";
}

}  // namespace
}  // namespace spool
