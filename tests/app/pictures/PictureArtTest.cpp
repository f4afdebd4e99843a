// The drawn picture textures keep the layout the paint scroll relies on: the alpha of a texel is
// the paint level at which it shows, stage k of five owning the levels of ((k-1)/5, k/5].
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/render/Texture.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

constexpr int kStages = 5;

fs::path PictureFile(const std::string& name) {
    return fs::path(SPOOL_SOURCE_DIR) / "content" / "pictures" / (name + ".png");
}

int AlphaByte(const Texture& t, int x, int y) { return int(std::lround(t.GetPixel(x, y).a * 255)); }

class PictureArt : public ::testing::TestWithParam<std::string> {};

TEST_P(PictureArt, EveryStagePaintsARegionAndNoTexelIsPaintedBeforeTheFirst) {
    std::string error;
    const auto texture = Texture::LoadPng(PictureFile(GetParam()).string(), error);
    ASSERT_TRUE(texture) << error;
    std::array<int, kStages> texels{};
    for (int y = 0; y < texture->height; ++y)
        for (int x = 0; x < texture->width; ++x) {
            const int alpha = AlphaByte(*texture, x, y);
            // Alpha 0 would show before the first stage is painted.
            ASSERT_GE(alpha, 1) << GetParam() << " at " << x << "," << y;
            const int stage = std::min(kStages - 1, int(std::ceil(alpha / 255.0 * kStages - 1e-6)) - 1);
            ++texels[std::max(stage, 0)];
        }
    // Levels sit inside their stage's range, away from its ends: a stage just painted shows all
    // of its texels and none of the next stage's.
    for (int y = 0; y < texture->height; ++y)
        for (int x = 0; x < texture->width; ++x) {
            const double stageLevel = AlphaByte(*texture, x, y) / 255.0 * kStages;
            ASSERT_GT(stageLevel - std::floor(stageLevel), 0.02) << GetParam() << " at " << x << "," << y;
        }
    const int all = texture->width * texture->height;
    for (int stage = 0; stage < kStages; ++stage)
        EXPECT_GT(texels[stage], all / 200) << GetParam() << ": stage " << stage + 1 << " paints almost nothing";
}

// Sampling repeats, so each edge is blended with the opposite one; a frame alike all round keeps
// that blend from showing as a line along the picture's border.
TEST_P(PictureArt, TheBorderTexelsAreAlikeAllRound) {
    std::string error;
    const auto texture = Texture::LoadPng(PictureFile(GetParam()).string(), error);
    ASSERT_TRUE(texture) << error;
    const int w = texture->width, h = texture->height;
    const Color corner = texture->GetPixel(0, 0);
    auto same = [&corner](const Color& c) { return c.r == corner.r && c.g == corner.g && c.b == corner.b; };
    for (int x = 0; x < w; ++x) {
        EXPECT_TRUE(same(texture->GetPixel(x, 0))) << GetParam() << " bottom edge at " << x;
        EXPECT_TRUE(same(texture->GetPixel(x, h - 1))) << GetParam() << " top edge at " << x;
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_TRUE(same(texture->GetPixel(0, y))) << GetParam() << " left edge at " << y;
        EXPECT_TRUE(same(texture->GetPixel(w - 1, y))) << GetParam() << " right edge at " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawn, PictureArt,
                         ::testing::Values("Picture02", "Picture03", "Picture04", "Picture05", "Picture06"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace spool
