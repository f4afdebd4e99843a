// The HUD's style pieces: rounded shapes drawn in nine pieces that tile their rectangle, drawn
// icons, texts in the title face with a shadow, and the pop-in's overshoot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopIn.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiIcons.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiShapes.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace spool::testing {
namespace {

float Area(const std::vector<OverlayItem>& items) {
    float area = 0;
    for (const OverlayItem& item : items) area += item.rect.z * item.rect.w;
    return area;
}

// The coverage (alpha, 0..1) an item shows at texture coordinate (u, v), nearest texel.
float Coverage(const OverlayItem& item, float u, float v) {
    if (!item.texture) return 1;
    const Texture& t = *item.texture;
    const int x = std::clamp(int(u * t.width), 0, t.width - 1),
              y = std::clamp(int(v * t.height), 0, t.height - 1);
    return t.pixels[(std::size_t(y) * t.width + x) * 4 + 3] / 255.0f;
}

// Coverage at a screen point, from the piece that holds it (0 outside every piece).
float CoverageAt(const std::vector<OverlayItem>& items, float x, float y) {
    for (const OverlayItem& item : items) {
        const Vector4& r = item.rect;
        if (x < r.x || y < r.y || x >= r.x + r.z || y >= r.y + r.w) continue;
        const float u = item.uv.x + (item.uv.z - item.uv.x) * (x - r.x) / r.z;
        const float v = item.uv.y + (item.uv.w - item.uv.y) * (y - r.y) / r.w;
        return Coverage(item, u, v);
    }
    return 0;
}

TEST(UiShapesTest, ARoundedRectangleIsNinePiecesThatTileItWithRoundCornersAndAFullMiddle) {
    struct Case {
        Vector4 rect;
        float radius;
        size_t pieces;
    };
    const Case cases[] = {
        {{10, 20, 300, 100}, 30, 9},
        {{0, 0, 200, 60}, 30, 6},    // a pill: no side edges and no middle between the corners
        {{0, 0, 80, 80}, 40, 4},     // a circle: four quarter discs
        {{5, 5, 100, 50}, 0.2f, 1},  // too small to round: one plain quad
        {{0, 0, 100, 40}, 90, 6},    // a radius past half the shorter side is cut to it: a pill
    };
    for (const Case& c : cases) {
        std::vector<OverlayItem> items;
        UiShapes::AddRounded(c.rect, c.radius, Color(1, 0, 0, 1), items);
        EXPECT_EQ(items.size(), c.pieces) << c.radius;
        EXPECT_NEAR(Area(items), c.rect.z * c.rect.w, 1e-2f) << c.radius;
        for (const OverlayItem& item : items) EXPECT_EQ(item.color, Color(1, 0, 0, 1));
    }
    std::vector<OverlayItem> items;
    UiShapes::AddRounded({0, 0, 300, 100}, 40, Color::White(), items);
    EXPECT_LT(CoverageAt(items, 1, 1), 0.05f);  // the corner is cut away
    EXPECT_LT(CoverageAt(items, 299, 99), 0.05f);
    EXPECT_GT(CoverageAt(items, 40, 1), 0.95f);  // the edge below the corner's centre is full
    EXPECT_GT(CoverageAt(items, 150, 50), 0.99f);
    EXPECT_GT(CoverageAt(items, 12, 12), 0.9f);  // inside the arc
    const float onArc = CoverageAt(items, 40 - 40 / std::sqrt(2.0f), 40 - 40 / std::sqrt(2.0f));
    EXPECT_GT(onArc, 0.1f);  // anti-aliased, not a hard step
    EXPECT_LT(onArc, 0.9f);
}

TEST(UiShapesTest, TheCornerRadiusIsAShareOfTheShorterSide) {
    const Vector4 wide(0, 0, 400, 100);
    EXPECT_EQ(UiShapes::CornerPixels(UiShape::Rectangle, 0.3f, wide), 0);
    EXPECT_FLOAT_EQ(UiShapes::CornerPixels(UiShape::Rounded, 0.3f, wide), 30);
    EXPECT_FLOAT_EQ(UiShapes::CornerPixels(UiShape::Rounded, 2, wide), 50);  // at most a pill
    EXPECT_FLOAT_EQ(UiShapes::CornerPixels(UiShape::Circle, 0, wide), 50);
}

TEST_F(UiTest, AShapedImageAndAShadowedTitleBecomeTheirOverlayItems) {
    canvas->matchWidthOrHeight = 1;
    RectTransform* card = Element("Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* image = card->gameObject()->AddComponent<Image>();
    image->shape = UiShape::Rounded;
    image->cornerRadius = 0.5f;
    image->fillAmount = 0.5f;
    auto* text = card->gameObject()->AddComponent<Text>();
    text->text = "Level 3";
    text->fontSize = 60;
    text->font = OverlayFontFace::Title;
    text->shadowColor = Color(0, 0, 0, 0.3f);
    UiOverlay overlay;
    std::vector<OverlayItem> out;
    overlay.BuildOverlay(rt, 1080, 1920, out);

    std::vector<OverlayItem> quads, texts;
    for (const OverlayItem& item : out)
        (item.kind == OverlayItem::Kind::Text ? texts : quads).push_back(item);
    EXPECT_EQ(quads.size(), 6u);                 // a pill: corners and the long edges
    EXPECT_NEAR(Area(quads), 200 * 100, 1e-2f);  // the filled half, itself rounded
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, Color(0, 0, 0, 0.3f));  // the shadow first, under the text
    EXPECT_LT(texts[0].rect.y, texts[1].rect.y);
    for (const OverlayItem& t : texts) EXPECT_EQ(t.font, OverlayFontFace::Title);

    text->shadowColor.a = 0;
    image->sprite = Sprite::Create(Texture::Solid(4, 4, Color::White()));
    out.clear();
    overlay.BuildOverlay(rt, 1080, 1920, out);
    EXPECT_EQ(out.size(), 2u);  // a sprite is drawn as it is; no shadow without alpha
}

TEST(UiIconsTest, EveryIconIsDrawnCentredWithSoftEdgesAndNoTwoAlike) {
    AssetLibrary library;
    UiIcons::Register(library);
    std::vector<std::vector<std::uint8_t>> seen;
    for (const char* name : UiIcons::Names()) {
        SCOPED_TRACE(name);
        auto sprite = library.Find<Sprite>(std::string("Icon.") + name);
        ASSERT_TRUE(sprite && sprite->texture);
        const Texture& t = *sprite->texture;
        ASSERT_EQ(t.width, UiIcons::kPixels);
        double ink = 0, cx = 0, cy = 0;
        int partial = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const float a = t.pixels[(std::size_t(y) * t.width + x) * 4 + 3] / 255.0f;
                ink += a, cx += a * x, cy += a * y;
                partial += a > 0.05f && a < 0.95f;
                if (x == 0 || y == 0 || x == t.width - 1 || y == t.height - 1) {
                    EXPECT_EQ(a, 0) << "touches the border";
                }
            }
        const double share = ink / (t.width * t.height);
        EXPECT_GT(share, 0.05);  // a shape one can see
        EXPECT_LT(share, 0.6);
        EXPECT_NEAR(cx / ink / t.width, 0.5, 0.12);  // roughly centred
        EXPECT_NEAR(cy / ink / t.height, 0.5, 0.12);
        EXPECT_GT(partial, t.width);  // an anti-aliased outline
        std::vector<std::uint8_t> alpha;
        for (std::size_t i = 3; i < t.pixels.size(); i += 4) alpha.push_back(t.pixels[i]);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), alpha), 0);
        seen.push_back(alpha);
    }
    EXPECT_EQ(UiIcons::Make("NoSuchIcon"), nullptr);
}

TEST(PopInTest, AnElementGrowsPastItsSizeAndSettlesWithoutAJump) {
    PopIn pop;
    EXPECT_FLOAT_EQ(pop.ScaleAt(0), 0.9f);
    float peak = 0, previous = pop.ScaleAt(0);
    for (float t = 0.005f; t <= 0.4f; t += 0.005f) {
        const float s = pop.ScaleAt(t);
        EXPECT_LT(std::abs(s - previous), 0.02f) << t;  // smooth at 200 frames a second
        peak = std::max(peak, s);
        previous = s;
    }
    EXPECT_NEAR(peak, 1.05f, 1e-3f);
    EXPECT_FLOAT_EQ(pop.ScaleAt(pop.duration), 1);
    EXPECT_FLOAT_EQ(pop.ScaleAt(10), 1);
}

TEST_F(UiTest, APopInPlaysEachTimeItsElementIsSwitchedOn) {
    RectTransform* button = Element("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    button->gameObject()->AddComponent<PopIn>();
    Transform* t = button->transform();
    rt.Step(1.0f / 60);
    EXPECT_LT(t->localScale().x, 1);
    for (int i = 0; i < 30; ++i) rt.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(t->localScale().x, 1);
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(t->localScale().x, 0.9f);
    rt.Step(1.0f / 60);
    EXPECT_GT(t->localScale().x, 0.9f);
}

}  // namespace
}  // namespace spool::testing
