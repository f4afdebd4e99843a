// The strip colours read apart from each other, from both boards and between face and back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Channels from 0 to 1, still gamma encoded as in the hex text; Linear has to be applied before
// any light is added up.
struct Rgb {
    float r, g, b;
};

Rgb Parse(const std::string& hex) {
    const auto channel = [&](int at) {
        return float(std::stoi(hex.substr(std::size_t(at), 2), nullptr, 16)) / 255;
    };
    return {channel(1), channel(3), channel(5)};
}

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The weights add up to 1, so white has luminance 1 and black 0.
float Luminance(const Rgb& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

/// The luminance contrast ratio, 1 (none) to 21 (black on white).
float Contrast(const Rgb& a, const Rgb& b) {
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // on black gives 1.05 / 0.05 = 21.
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

/// Distance in a perceptually even colour space (OKLab): about 0.02 is a just visible step.
float Difference(const Rgb& a, const Rgb& b) {
    // Mixes linear light into three cone-like responses, takes their cube roots, and mixes those
    // into lightness and two colour axes. Feeding it encoded channels would spoil the distances.
    const auto lab = [](const Rgb& c) {
        const float r = Linear(c.r), g = Linear(c.g), bl = Linear(c.b);
        const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * bl);
        const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * bl);
        const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * bl);
        return std::vector<float>{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
                                  1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
                                  0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
    };
    const auto x = lab(a), y = lab(b);
    return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

struct Entry {
    std::string name;
    Rgb face, back;
};

// SetUp reads the palette afresh before each test. A missing or malformed file makes the JSON
// parser throw, and the test fails.
struct ShippedPalette : ::testing::Test {
    void SetUp() override {
        std::ifstream in(std::string(SPOOL_SOURCE_DIR) + "/content/palette/palette.json");
        const nlohmann::json json = nlohmann::json::parse(in);
        boards = {{"regular", Parse(json["boards"]["regular"])},
                  {"challenge", Parse(json["boards"]["challenge"])}};
        for (const auto& c : json["colors"])
            entries.push_back({c["name"], Parse(c["face"]), Parse(c["back"])});
        // The tests only loop over the entries, so without this count a lost colour would go
        // unnoticed. Adding a colour means raising it.
        ASSERT_EQ(entries.size(), 22u);
    }
    std::vector<std::pair<std::string, Rgb>> boards;
    std::vector<Entry> entries;
};

// Either measure is enough: a strip as light as the board passes if its hue is far off, a similar
// hue passes if it is clearly lighter or darker.
TEST_F(ShippedPalette, EveryFaceStandsOutOnBothBoardsByValueOrByColour) {
    for (const auto& [board, colour] : boards)
        for (const Entry& e : entries)
            EXPECT_TRUE(Contrast(e.face, colour) >= 1.3f || Difference(e.face, colour) >= 0.12f)
                << e.name << " on the " << board << " board: contrast " << Contrast(e.face, colour)
                << ", difference " << Difference(e.face, colour);
}

// Takes each pair once, 231 pairs for 22 colours, so one new colour has to keep its distance from
// all the others.
TEST_F(ShippedPalette, NoTwoFacesLookAlike) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            EXPECT_GE(Difference(entries[i].face, entries[j].face), 0.07f)
                << entries[i].name << " and " << entries[j].name;
}

TEST_F(ShippedPalette, AFoldedFlapShowsABackClearlyApartFromTheFace) {
    for (const Entry& e : entries) EXPECT_GE(Difference(e.face, e.back), 0.08f) << e.name;
}

}  // namespace
