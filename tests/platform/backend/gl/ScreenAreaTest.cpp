/*
 * Checks which pixels a redraw has to cover. MergeOverlapping is compared with a table of
 * rectangle lists, and ScreenArea is fed points and boxes through a view-projection matrix for a
 * screen of 200 by 100 pixels. An area gathers what Add gives it until Pixels reads the result, so
 * each question gets an area of its own.
 */
#include <gtest/gtest.h>

#include "platform/backend/gl/PixelRect.h"
#include "platform/backend/gl/ScreenArea.h"
#include "platform/render/RenderView.h"

using namespace spool;

namespace {

struct MergeCase {
    const char* what;
    std::vector<PixelRect> input;
    std::vector<PixelRect> expected;
};

}  // namespace

TEST(PixelRectTest, OverlappingRectanglesMergeIntoTheirHullUntilNoneOverlap) {
    // Rectangles are x, y, width, height. {5, 5, 10, 10} ends at 15 on both axes, so its hull with
    // {0, 0, 10, 10} is 15 by 15. A rectangle starting at x = 10 shares no pixel with one that
    // ends there.
    const std::vector<MergeCase> cases = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 5, 5}}, {{0, 0, 10, 10}, {20, 0, 5, 5}}},
        {"sharing an edge only", {{0, 0, 10, 10}, {10, 0, 5, 5}}, {{0, 0, 10, 10}, {10, 0, 5, 5}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {"inside", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
        // The hull of the first two reaches the third, which neither reached alone.
        {"hull meets a third", {{5, 0, 2, 2}, {0, 0, 4, 4}, {3, 3, 4, 4}}, {{0, 0, 7, 7}}},
        {"empty ones dropped", {{0, 0, 0, 5}, {3, 3, 4, -1}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
    };
    // Whole vectors are compared, so the order of the result counts too.
    for (const MergeCase& c : cases) EXPECT_EQ(MergeOverlapping(c.input), c.expected) << c.what;
}

TEST(ScreenAreaTest, CoversTheProjectedPixelsGrownByOneAndClippedToTheScreen) {
    const RenderView view = RenderView::LookingAt({0, 0, -10}, {0, 0, 1}, 60);
    const Matrix4x4 viewProj = view.ViewProjection(200.0f / 100.0f);
    ScreenArea centre(viewProj, 200, 100);
    centre.Add(Vector3(0, 0, 0));
    // The origin lies on the view axis and projects to (100, 50); one pixel more on every side
    // gives 99 to 101 and 49 to 51.
    EXPECT_EQ(centre.Pixels(), (PixelRect{99, 49, 2, 2}));

    ScreenArea box(viewProj, 200, 100);
    box.Add(Bounds(Vector3(0), Vector3(2)));
    const PixelRect covered = box.Pixels();
    // The box's near face (z = -1) shows largest: 1 unit at distance 9 in a view 2·9·tan 30° high.
    const float halfHeight = 100.0f / (2 * 9 * std::tan(glm::radians(30.0f))) * 1;
    // halfHeight is about 9.6 pixels, so roughly 21 are expected; the + 2 is the one-pixel growth
    // on both sides.
    EXPECT_NEAR(covered.height, 2 * halfHeight + 2, 2);
    EXPECT_NEAR(covered.width, 2 * halfHeight + 2, 2);
    EXPECT_NEAR(covered.x + covered.width / 2.0f, 100, 1);

    ScreenArea partly(viewProj, 200, 100);
    partly.Add(Bounds(Vector3(20, 0, 0), Vector3(20, 1, 1)));  // x from 10 to 30: right edge
    EXPECT_EQ(partly.Pixels().x + partly.Pixels().width, 200);

    ScreenArea away(viewProj, 200, 100);
    // At this distance the view reaches about 11.5 units to either side, far short of 100.
    away.Add(Vector3(100, 0, 0));
    EXPECT_TRUE(away.Pixels().empty()) << "a point far off screen covers nothing";
    EXPECT_TRUE(ScreenArea(viewProj, 200, 100).Pixels().empty());
}

TEST(ScreenAreaTest, APointAtOrBehindTheCameraPlaneMakesTheWholeScreenCount) {
    const RenderView view = RenderView::LookingAt({0, 0, -10}, {0, 0, 1}, 60);
    const Matrix4x4 viewProj = view.ViewProjection(2.0f);
    for (const Vector3& point : {Vector3(0, 0, -10), Vector3(1, 0, -20)}) {
        ScreenArea area(viewProj, 200, 100);
        // The origin alone would give a small rectangle; the next point must override it, as a
        // depth of zero or less has no usable projection.
        area.Add(Vector3(0));
        area.Add(point);
        EXPECT_EQ(area.Pixels(), (PixelRect{0, 0, 200, 100}));
    }
}
