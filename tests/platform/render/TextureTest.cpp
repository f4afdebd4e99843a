/*
 * Checks PNG writing and loading, the errors both report, and the arithmetic of sprite rectangles.
 * Writer and loader signal failure through their return value and put a message into the caller's
 * string. Files made in the temporary directory are removed at the end of their test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/render/PngWriter.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

using namespace spool;

// PNG stores its top row first while these buffers start at the bottom, so writer and loader both
// have to flip; if only one did, the rows would come back swapped. The pixel 1, 2, 3 with alpha 4
// would be lost if colours were multiplied by alpha on the way.
TEST(TextureTest, APngWrittenFromAFrameReadsBackWithTheSameRowsAndColours) {
    FramePixels pixels;
    pixels.width = 3;
    pixels.height = 2;
    pixels.rgba = {255, 0, 0, 255, 0,   255, 0,  255, 0, 0, 255, 255,  // bottom row
                   9,   9, 9, 255, 200, 100, 50, 128, 1, 2, 3,   4};   // top row
    const std::string path = std::filesystem::temp_directory_path() / "spool_texture_roundtrip.png";
    std::string error;
    ASSERT_TRUE(PngWriter::Write(path, pixels, error)) << error;
    auto texture = Texture::LoadPng(path, error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->pixels, pixels.rgba);
    EXPECT_EQ(texture->name, "spool_texture_roundtrip.png");
    std::remove(path.c_str());
}

TEST(TextureTest, BadFilesAndEmptyFramesGiveErrorsNamingTheFile) {
    const std::string garbage = std::filesystem::temp_directory_path() / "spool_not_a.png";
    FILE* f = std::fopen(garbage.c_str(), "wb");
    std::fputs("not an image", f);
    std::fclose(f);
    std::string error;
    EXPECT_EQ(Texture::LoadPng(garbage, error), nullptr);
    EXPECT_NE(error.find(garbage), std::string::npos);
    EXPECT_EQ(Texture::LoadPng("/no/such/file.png", error), nullptr);
    EXPECT_NE(error.find("/no/such/file.png"), std::string::npos);
    EXPECT_FALSE(PngWriter::Write("/tmp/empty.png", FramePixels{}, error));
    EXPECT_NE(error.find("/tmp/empty.png"), std::string::npos);
    // Two by two pixels at 4 bytes each need 16 bytes, but only 3 are given.
    FramePixels tooShort{2, 2, std::vector<std::uint8_t>(3)};
    EXPECT_FALSE(PngWriter::Write("/tmp/short.png", tooShort, error));
    // The pixel data is complete this time, so the failure comes from the path.
    EXPECT_FALSE(PngWriter::Write("/no/such/dir/x.png", FramePixels{1, 1, {1, 2, 3, 4}}, error));
    EXPECT_NE(error.find("/no/such/dir/x.png"), std::string::npos);
    std::remove(garbage.c_str());
}

// A 200 by 100 texture measures 2 by 1 in the world, which is 100 pixels per unit. The rect holds
// x, y, width and height, while uvRect gives two corners: u runs from 50/200 = 0.25 to (50 +
// 100)/200 = 0.75, and v from 0 to 50/100 = 0.5.
TEST(TextureTest, SpriteRectanglesMapToTextureCoordinatesAndWorldSize) {
    auto texture = Texture::Solid(200, 100, Color::White());
    auto sprite = Sprite::Create(texture);
    EXPECT_EQ(sprite->uvRect(), Vector4(0, 0, 1, 1));
    EXPECT_EQ(sprite->worldSize(), Vector2(2, 1));
    sprite->rect = {50, 0, 100, 50};
    EXPECT_EQ(sprite->uvRect(), Vector4(0.25f, 0, 0.75f, 0.5f));
    texture->SetPixel(1, 1, Color(1, 0, 0, 0.5f));
    // Alpha is stored in a byte, so 0.5 can't come back exactly; 127/255 and 128/255 both pass.
    EXPECT_NEAR(texture->GetPixel(1, 1).a, 0.5f, 1.0f / 255);
    EXPECT_EQ(texture->GetPixel(-1, 0), Color::Clear());
}
