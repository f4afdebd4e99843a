/*
 * Checks how a canvas turns a frame size into a scale factor, and how anchors, pivots, parents and
 * transforms become screen rectangles. Tests choose a scale mode on the fixture's canvas, build
 * elements with Element and compare ScreenRect, which yields x, y, width and height in pixels with
 * y growing upwards. In constant pixel size the factor is 1, so canvas units and pixels agree.
 */
#include "UiTestSupport.h"

using namespace spool;
using namespace spool::testing;

TEST_F(UiTest, ScaleWithScreenSizeBlendsWidthAndHeightRatios) {
    struct Case {
        int w, h;
        float match;
        float factor;
    };
    // At 1080x960 the width ratio is 1 and the height ratio 0.5; an even match gives sqrt(1 * 0.5)
    // = 0.70711, a geometric blend, where a plain average would give 0.75.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f}, {540, 960, 0.5f, 0.5f},      {1080, 960, 0.0f, 1.0f},
        {1080, 960, 1.0f, 0.5f},  {1080, 960, 0.5f, 0.70711f}, {2160, 1920, 0.5f, 1.41421f},
    };
    for (const Case& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(c.w, c.h), c.factor, 1e-4)
            << c.w << "x" << c.h << " match " << c.match;
    }
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    EXPECT_EQ(canvas->ScaleFactor(540, 960), 1.0f);
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {0, 0};
    EXPECT_EQ(canvas->ScaleFactor(540, 960), 1.0f);  // a broken reference does not divide by zero
}

TEST_F(UiTest, AnchorsPlaceElementsRelativeToTheScreenShape) {
    canvas->matchWidthOrHeight = 0;  // canvas is always 1080 units wide
    // The pivot stays at the centre, so the lower edge lies 100 + 100 / 2 = 150 units below the
    // top.
    RectTransform* top = Element("Top", {0.5f, 1}, {0.5f, 1}, {0, -100}, {200, 100});
    // With stretched anchors the size is added to the anchored span: 1080 - 40 = 1040 units, a
    // margin of 20 on each side.
    RectTransform* bar = Element("Bar", {0, 0}, {1, 0}, {0, 50}, {-40, 100});
    RectTransform* corner = Element("Corner", {1, 0}, {1, 0}, {0, 0}, {100, 100});
    // Puts the element's own lower right corner on the anchor; a centred pivot would push half of
    // it off the screen.
    corner->pivot = {1, 0};
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{1080, 1920}, Screen{540, 960}, Screen{1080, 2400}, Screen{1600, 1200}}) {
        const float k = s.w / 1080.0f;  // pixels per canvas unit
        ExpectRect(top->ScreenRect(s.w, s.h), {s.w / 2.0f - 100 * k, s.h - 150 * k, 200 * k, 100 * k}, "top");
        ExpectRect(bar->ScreenRect(s.w, s.h), {20 * k, 0, s.w - 40 * k, 100 * k}, "stretched bar");
        ExpectRect(corner->ScreenRect(s.w, s.h), {s.w - 100 * k, 0, 100 * k, 100 * k}, "corner");
    }
}

TEST_F(UiTest, ChildrenLayOutInTheirParentsRectangle) {
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    RectTransform* panel = Element("Panel", {0, 0}, {0, 0}, {100, 100}, {200, 100});
    panel->pivot = {0, 0};
    RectTransform* fill = Element("Fill", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, panel->transform());
    ExpectRect(fill->ScreenRect(800, 600), {100, 100, 100, 100}, "half of the panel");
    EXPECT_EQ(fill->canvas(), canvas);
}

TEST_F(UiTest, TheTransformOffsetAndScaleMoveTheElementAndItsChildrenAboutThePivot) {
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    RectTransform* panel = Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    RectTransform* child = Element("Child", {0, 0}, {1, 1}, {0, 0}, {0, 0}, panel->transform());
    // The local position is added to the anchored layout: the lower edge goes from 300 - 50 = 250
    // to 523.
    panel->transform()->SetLocalPosition({0, 273, 0});
    ExpectRect(panel->ScreenRect(800, 600), {300, 523, 200, 100}, "moved up");
    panel->transform()->SetLocalPosition({0, 0, 0});
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->ScreenRect(800, 600), {350, 275, 100, 50}, "scaled about the centre");
    ExpectRect(child->ScreenRect(800, 600), {350, 275, 100, 50}, "child scaled with it");
}
