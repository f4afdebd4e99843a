// Paper textures: the fibre grain tiles without a seam and is the same for the same seed; a
// given grain is repeated over the sheet, which darkens only towards its four edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/content/PaperTexture.h"

namespace spool {
namespace {

/// Mean difference of the red channel between texel (x, y) and texel (x + 1 mod side, y), over
/// every y, in 1/255 levels.
float MeanStep(const Texture& t, int x) {
    float sum = 0;
    for (int y = 0; y < t.height; ++y) {
        const int a = t.pixels[(std::size_t(y) * t.width + x) * 4];
        const int b = t.pixels[(std::size_t(y) * t.width + (x + 1) % t.width) * 4];
        sum += float(std::abs(a - b));
    }
    return sum / float(t.height);
}

TEST(PaperTextureTest, TheFibreGrainTilesWithoutASeamAndRepeatsForItsSeed) {
    const int side = 256;
    const auto paper = PaperTexture::Make("Paper", side, {.fibreSeed = 7});
    ASSERT_EQ(paper->width, side);
    ASSERT_EQ(paper->height, side);
    // Across the seam (last column to first) the paper changes no more than between any two
    // neighbouring columns inside it.
    float inside = 0;
    for (int x = 0; x + 1 < side; ++x) inside += MeanStep(*paper, x) / float(side - 1);
    EXPECT_GT(inside, 0.5f) << "no grain";
    EXPECT_LT(MeanStep(*paper, side - 1), 1.5f * inside) << "a seam where the paper tiles";
    // Without a worn edge or a rim the outermost texels are as light as the rest.
    float edge = 0, middle = 0;
    for (int i = 0; i < side; ++i) {
        edge += paper->GetPixel(i, 0).r + paper->GetPixel(0, i).r;
        middle += paper->GetPixel(i, side / 2).r + paper->GetPixel(side / 2, i).r;
    }
    EXPECT_NEAR(edge / middle, 1.0f, 0.01f);

    EXPECT_EQ(PaperTexture::Make("Paper", side, {.fibreSeed = 7})->pixels, paper->pixels);
    EXPECT_NE(PaperTexture::Make("Paper", side, {.fibreSeed = 8})->pixels, paper->pixels);
}

TEST(PaperTextureTest, AGivenGrainRepeatsAndDarkensOnlyTowardsEachEdge) {
    // A 4 × 4 grain of two shades in a checker.
    Texture grain;
    grain.width = grain.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) grain.pixels.push_back((x + y) % 2 ? 200 : 240);
    const PaperLook look{.grain = &grain, .wornDepth = 0.1f, .wornReach = 2.0f, .rimShade = 0.5f};
    const int side = 32;
    const auto sheet = PaperTexture::Make("Sheet", side, look);
    const auto shade = [&](int x, int y) { return grain.GetPixel(x % 4, y % 4).r; };
    const struct {
        const char* where;
        int x, y;
        float darkening;  // of the grain's shade
    } cases[] = {
        {"the middle", 16, 16, 1.0f},
        {"deep inside, off the middle", 9, 22, 1.0f},
        {"the left rim", 0, 13, 0.5f * 0.9f},
        {"the right rim", side - 1, 13, 0.5f * 0.9f},
        {"the bottom rim", 13, 0, 0.5f * 0.9f},
        {"the top rim", 13, side - 1, 0.5f * 0.9f},
        {"a corner", side - 1, 0, 0.5f * 0.9f},
        {"one texel in from the right", side - 2, 13, 1.0f - 0.1f * std::exp(-0.5f)},
        {"two texels in from the top", 13, side - 3, 1.0f - 0.1f * std::exp(-1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const Color texel = sheet->GetPixel(c.x, c.y);
        EXPECT_NEAR(texel.r, shade(c.x, c.y) * c.darkening, 0.6f / 255);
        EXPECT_EQ(texel.r, texel.g);
        EXPECT_EQ(texel.r, texel.b);
        EXPECT_EQ(texel.a, 1.0f);
    }
    // An empty grain reads as plain paper.
    const Texture empty;
    const auto plain = PaperTexture::Make("Plain", side, {.grain = &empty});
    EXPECT_EQ(plain->GetPixel(16, 16).r, 1.0f);
}

}  // namespace
}  // namespace spool
