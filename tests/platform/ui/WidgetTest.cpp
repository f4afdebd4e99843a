/*
 * Exercises the widgets from value to screen: a slider driving its fill, a button's listeners, the
 * pointer's choice of button for a touch, and the list of items the overlay hands on for drawing.
 * Most of the tests that use screen positions set constant pixel size, so that element coordinates
 * can be read as pixels. The pointer and the overlay take the runtime and the frame size on each
 * call and find the elements from there.
 */
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiPointer.h"

using namespace spool;
using namespace spool::testing;

TEST_F(UiTest, SliderClampsItsValueAndStretchesTheFill) {
    RectTransform* bar = Element("Bar", {0, 0}, {1, 0}, {0, 0}, {0, 50});
    RectTransform* fill = Element("Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, bar->transform());
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    // The slider shows its value by moving this rectangle's right anchor, so the fill's width
    // follows the bar's.
    slider->fillRect = fill;
    slider->minValue = 2;
    slider->maxValue = 6;
    struct Case {
        float set, value, normalized;
    };
    // The range 2 to 6 spans 4, so 3 reads (3 - 2) / 4 = 0.25; 10 and -1 are first cut to the ends
    // of the range.
    for (Case c : {Case{3, 3, 0.25f}, Case{10, 6, 1}, Case{-1, 2, 0}}) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized);
        EXPECT_FLOAT_EQ(fill->anchorMax.x, c.normalized);
    }
    // Minimum and maximum now coincide, so the plain formula would divide zero by zero.
    slider->maxValue = 2;
    EXPECT_EQ(slider->normalizedValue(), 0.0f);  // an empty range reads 0, not NaN
}

TEST_F(UiTest, AButtonClicksOnlyWhileInteractableAndActive) {
    auto* button = Element("B", {0, 0}, {0, 0}, {0, 0}, {10, 10})->gameObject()->AddComponent<Button>();
    std::vector<int> calls;
    button->AddListener([&] { calls.push_back(1); });
    button->AddListener([&] { calls.push_back(2); });
    EXPECT_TRUE(button->Click());
    // Listeners run in the order they were added.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(button->Click());
    // Still two entries: the refused clicks reached no listener.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UiTest, ATapOnAButtonBelongsToTheUiAndClicksWhenReleasedOverIt) {
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    // The position gives the centre, so the button covers 50 to 150 on both axes; (120, 90) is
    // inside it and (400, 400) is not.
    RectTransform* rect = Element("Next", {0, 0}, {0, 0}, {100, 100}, {100, 100});
    auto* button = rect->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    UiPointer pointer;
    // The result says whether the UI takes the touch; a press that misses leaves its release to
    // the board as well.
    EXPECT_FALSE(pointer.Press(rt, {400, 400}, 800, 600));  // the board's touch
    EXPECT_FALSE(pointer.Release(rt, {400, 400}, 800, 600));
    EXPECT_TRUE(pointer.Press(rt, {100, 100}, 800, 600));
    EXPECT_TRUE(pointer.Release(rt, {120, 90}, 800, 600));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pointer.Press(rt, {100, 100}, 800, 600));
    EXPECT_TRUE(pointer.Release(rt, {400, 400}, 800, 600));  // dragged off: taken, no click
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    EXPECT_FALSE(pointer.Press(rt, {100, 100}, 800, 600));  // passes through to the board
}

TEST_F(UiTest, TheTopmostButtonTakesTheTapAndLaterCanvasesLieOnTop) {
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    auto* under = Element("Under", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Button>();
    auto* over = Element("Over", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Button>();
    // Both buttons fill the canvas, so the later sibling wins.
    EXPECT_EQ(UiPointer::ButtonAt(rt, {10, 10}, 800, 600), over);
    GameObject* popup = GameObject::Create("Popup");
    auto* top = popup->AddComponent<Canvas>();
    top->scaleMode = CanvasScaleMode::ConstantPixelSize;
    top->sortingOrder = 5;
    auto* onTop = Element("Ok", {0, 0}, {1, 1}, {0, 0}, {0, 0}, popup->transform())
                      ->gameObject()
                      ->AddComponent<Button>();
    EXPECT_EQ(UiPointer::ButtonAt(rt, {10, 10}, 800, 600), onTop);
    // The sorting order outranks the order of creation: at -5 the popup drops below the first
    // canvas although it was made later.
    top->sortingOrder = -5;
    EXPECT_EQ(UiPointer::ButtonAt(rt, {10, 10}, 800, 600), over);
    (void)under;
}

TEST_F(UiTest, TheOverlayHoldsImagesAndTextsInDrawingOrderSkippingInactiveOnes) {
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    RectTransform* panel = Element("Panel", {0, 0}, {0, 0}, {50, 50}, {100, 100});
    auto* image = panel->gameObject()->AddComponent<Image>();
    image->color = Color(1, 0, 0, 0.5f);
    image->sprite = Sprite::Create(Texture::Solid(8, 8, Color::White()));
    // A quarter of the 100 pixel width leaves 25, and the texture's right edge moves to 0.25 with
    // it, so the sprite is cropped rather than squeezed.
    image->fillAmount = 0.25f;
    RectTransform* label = Element("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, panel->transform());
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "12";
    text->fontSize = 20;
    text->alignment = TextAnchor::MiddleCenter;
    // Covers the whole canvas but is switched off; if it were drawn, the list would hold three
    // items.
    Element("Hidden", {0, 0}, {1, 1}, {0, 0}, {0, 0})
        ->gameObject()
        ->AddComponent<Image>()
        ->gameObject()
        ->SetActive(false);
    UiOverlay overlay;
    std::vector<OverlayItem> items;
    overlay.BuildOverlay(rt, 800, 600, items);
    // Ends the test on a wrong count, before the items are indexed.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, OverlayItem::Kind::Quad);
    ExpectRect(items[0].rect, {0, 0, 25, 100}, "a quarter filled");
    EXPECT_FLOAT_EQ(items[0].uv.z, 0.25f);
    EXPECT_EQ(items[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(items[1].kind, OverlayItem::Kind::Text);
    EXPECT_EQ(items[1].text, "12");
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // Emptied so that items[1] below comes from the second build alone.
    items.clear();
    // Both ratios to the reference are 0.5, so the font size of 20 becomes 10 pixels.
    overlay.BuildOverlay(rt, 540, 960, items);
    EXPECT_FLOAT_EQ(items[1].fontSize, 10.0f);  // half the reference resolution
}
