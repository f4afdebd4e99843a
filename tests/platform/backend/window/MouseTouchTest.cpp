/*
 * Checks how mouse events become touch phases, one per NextFrame call, and how WindowTouchSource
 * turns a frame's phase into a down flag and a position. The halves are tested apart: the source
 * gets hand-made events, not the output of MouseTouch.
 */
#include <gtest/gtest.h>

#include "platform/backend/window/MouseTouch.h"
#include "platform/backend/window/WindowTouchSource.h"

using namespace spool;

namespace {

// Writes one letter per frame, picked by the phase's number, so the letters must follow the order
// of the PointerPhase enumerators; a dash is a frame without a touch.
std::string Phases(MouseTouch& mouse, int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        auto touch = mouse.NextFrame();
        if (!out.empty()) out += ' ';
        if (!touch)
            out += '-';
        else
            out += "BMSE"[int(touch->phase)];
    }
    return out;
}

}  // namespace

TEST(MouseTouchTest, PressDragHoldAndReleaseGiveTheTouchPhases) {
    MouseTouch mouse;
    EXPECT_EQ(Phases(mouse, 1), "-");
    // Moving with no button down leaves no phase behind: the frames after the press read B, then
    // S.
    mouse.MoveTo({10, 10});
    mouse.Press({10, 10});
    EXPECT_EQ(Phases(mouse, 2), "B S");
    mouse.MoveTo({20, 15});
    auto moved = mouse.NextFrame();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->phase, PointerPhase::Moved);
    EXPECT_EQ(moved->position, Vector2(20, 15));
    EXPECT_EQ(Phases(mouse, 1), "S");
    mouse.Release({20, 15});
    EXPECT_EQ(Phases(mouse, 2), "E -");
}

TEST(MouseTouchTest, AClickInsideOneFrameStillBeginsAndEndsAndRepeatsAreIgnored) {
    MouseTouch mouse;
    mouse.Press({5, 5});
    mouse.Release({5, 5});
    EXPECT_EQ(Phases(mouse, 3), "B E -");
    mouse.Press({5, 5});
    // A second press while held does not begin a new touch.
    mouse.Press({5, 5});
    EXPECT_EQ(Phases(mouse, 3), "B S S");
}

TEST(MouseTouchTest, TheTouchSourceReportsTheBoardTouchAndTheReleasePosition) {
    WindowTouchSource source;
    EXPECT_FALSE(source.Sample().down);
    source.SetFrameTouch(PointerEvent{PointerPhase::Began, {3, 4}});
    TouchSample began = source.Sample();
    EXPECT_TRUE(began.down);
    EXPECT_EQ(began.position, Vector2(3, 4));
    source.SetFrameTouch(PointerEvent{PointerPhase::Ended, {7, 8}});
    TouchSample ended = source.Sample();
    // The finger counts as up already on the Ended frame, yet the position is still where it
    // lifted.
    EXPECT_FALSE(ended.down);
    EXPECT_EQ(ended.position, Vector2(7, 8));
    source.SetFrameTouch(std::nullopt);  // e.g. a press that belongs to a button
    EXPECT_FALSE(source.Sample().down);
}
