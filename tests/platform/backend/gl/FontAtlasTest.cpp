/*
 * Checks how FontAtlas loads font files, bakes their atlas, decodes UTF-8 and lays out text into
 * glyph quads. The fixture loads one font at 48 pixels before each of its tests, and Box reduces a
 * layout to the rectangle around its quads, so alignment, scaling and line breaks are judged by
 * geometry alone, with no renderer. The loading tests build their own FontAtlas objects, because
 * they need a load that fails or a different face.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/backend/gl/FontAtlas.h"

using namespace spool;

namespace {

const std::string kFont = std::string(SPOOL_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf";

// ASSERT_TRUE in SetUp is fatal, so googletest skips the test body when the font cannot be loaded,
// and Box can rely on a loaded atlas.
struct FontAtlasTest : ::testing::Test {
    FontAtlas font;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.Load(kFont, 48, error)) << error;
    }
    /// The box around every glyph of the text: x0, y0, x1, y1.
    Vector4 Box(const std::string& text, const Vector4& rect, float size, TextAnchor alignment) {
        std::vector<GlyphQuad> quads;
        font.Layout(text, rect, size, alignment, quads);
        // The box starts inside out, so the first quad replaces all four bounds. A text that
        // yields no quads leaves it inverted, with x at 1e9 and z at -1e9.
        Vector4 box(1e9f, 1e9f, -1e9f, -1e9f);
        for (const GlyphQuad& q : quads)
            box = {std::min(box.x, q.screen.x), std::min(box.y, q.screen.y), std::max(box.z, q.screen.z),
                   std::max(box.w, q.screen.w)};
        return box;
    }
};

}  // namespace

TEST_F(FontAtlasTest, AlignmentPlacesTheTextInsideItsRectangle) {
    const Vector4 rect(100, 100, 400, 200);
    struct Case {
        TextAnchor anchor;
        int column, row;
    };  // 0 left/lower, 1 centre, 2 right/upper
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 2},
                          {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 0},
                          {TextAnchor::UpperRight, 2, 2},
                          {TextAnchor::LowerLeft, 0, 0}};
    for (const Case& c : cases) {
        // The rectangle is x, y, width, height with y growing upwards, so it spans 100 to 500
        // across and 100 to 300 up. For LowerRight the right side of the glyph box must come
        // within 4 of 500.
        const Vector4 box = Box("Level 12", rect, 32, c.anchor);
        EXPECT_GE(box.x, rect.x - 2) << int(c.anchor);
        EXPECT_LE(box.z, rect.x + rect.z + 2) << int(c.anchor);
        EXPECT_GE(box.y, rect.y - 10) << int(c.anchor);  // descenders may reach below the line box
        EXPECT_LE(box.w, rect.y + rect.w) << int(c.anchor);
        const float cx = (box.x + box.z) / 2, cy = (box.y + box.w) / 2;
        const float expectX[] = {rect.x, rect.x + rect.z / 2, rect.x + rect.z};
        const float expectY[] = {rect.y, rect.y + rect.w / 2, rect.y + rect.w};
        const float edgeX = c.column == 0 ? box.x : c.column == 2 ? box.z : cx;
        EXPECT_NEAR(edgeX, expectX[c.column], 4) << int(c.anchor);
        // Only the middle row is held to an exact height. Upper and lower anchors are covered by
        // the bounds above, since the ink of a line need not touch the top or bottom of its line
        // box.
        if (c.row == 1) {
            EXPECT_NEAR(cy, expectY[1], 6) << int(c.anchor);
        }
    }
}

TEST_F(FontAtlasTest, TextScalesWithItsSizeAndBreaksAtNewlines) {
    const Vector4 rect(0, 0, 1000, 1000);
    const Vector4 small = Box("Hi", rect, 16, TextAnchor::UpperLeft);
    const Vector4 large = Box("Hi", rect, 32, TextAnchor::UpperLeft);
    EXPECT_NEAR((large.z - large.x) / (small.z - small.x), 2.0f, 0.15f);
    const Vector4 two = Box("Hi\nHi", rect, 32, TextAnchor::UpperLeft);
    // The ink of two lines is one line's ink plus one line advance, here 32 * 1.16 = 37.12 pixels.
    EXPECT_NEAR(two.w - two.y, (large.w - large.y) + 32 * 1.16f, 6);  // one more line below
    EXPECT_FLOAT_EQ(font.LineWidth(U"", 32), 0);
}

TEST_F(FontAtlasTest, Utf8DecodesLatinAndReplacesBrokenBytes) {
    // C3 A9 carries the bits 00011 and 101001, which join to 0xE9.
    EXPECT_EQ(FontAtlas::DecodeUtf8("A\xC3\xA9"), (std::u32string{U'A', 0xE9}));
    EXPECT_EQ(FontAtlas::DecodeUtf8("\xE2\x80\x94"), (std::u32string{0x2014}));
    EXPECT_EQ(FontAtlas::DecodeUtf8("\xC3"), (std::u32string{0xFFFD}));                // cut short
    // Only the lead byte is replaced. The byte that failed to continue it is decoded again as a
    // character of its own, so the bracket survives.
    EXPECT_EQ(FontAtlas::DecodeUtf8("\xC3(x"), (std::u32string{0xFFFD, U'(', U'x'}));  // bad continuation
    std::vector<GlyphQuad> quads;
    font.Layout("\xE2\x80\x94", {0, 0, 100, 100}, 20, TextAnchor::UpperLeft, quads);
    EXPECT_EQ(quads.size(), 1u);  // drawn as '?', not skipped or out of range
}

TEST(FontAtlasLoadTest, AMissingOrBrokenFontFileIsAnErrorNamingIt) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.Load("/no/such/font.ttf", 48, error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_FALSE(font.loaded());
    std::vector<GlyphQuad> quads;
    font.Layout("text", {0, 0, 10, 10}, 12, TextAnchor::UpperLeft, quads);
    EXPECT_TRUE(quads.empty());
    EXPECT_FALSE(font.Load(std::string(SPOOL_SOURCE_DIR) + "/content/fonts/LICENSE.txt", 48, error));
}

TEST(FontAtlasLoadTest, AFontWhoseTablesPointOutsideTheFileIsRefusedWithoutReadingThem) {
    // A font file of 28 bytes: a 12-byte header and one 16-byte table record, with big-endian
    // numbers. Setting the top byte of the offset to 0x7f places the table at 0x7f000000, about
    // two billion bytes in.
    std::vector<unsigned char> bytes(12 + 16, 0);
    bytes[1] = 1;  // version 1.0
    bytes[5] = 1;  // one table
    std::copy_n("cmap", 4, bytes.begin() + 12);
    bytes[12 + 8] = 0x7f;  // its offset lies far beyond the end of the file
    const std::string path = std::string(SPOOL_TEST_OUTPUT_DIR) + "/truncated.ttf";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.Load(path, 48, error));
    EXPECT_NE(error.find("truncated.ttf"), std::string::npos);
    std::remove(path.c_str());
}

TEST(FontAtlasLoadTest, AWideTitleFaceBakedLargeGetsATallerAtlasInsteadOfFailing) {
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.Load(std::string(SPOOL_SOURCE_DIR) + "/content/fonts/Comfortaa-Bold.ttf", 64, error))
        << error;
    EXPECT_EQ(font.atlasWidth(), 1024);
    EXPECT_EQ(font.atlasHeight(), 2048);
    EXPECT_GT(font.LineWidth(FontAtlas::DecodeUtf8("Level 12"), 64), 200);
    FontAtlas plain;
    ASSERT_TRUE(plain.Load(std::string(SPOOL_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf", 48, error));
    EXPECT_EQ(plain.atlasHeight(), 1024);  // a face that fits keeps the usual atlas
}
