#include <gtest/gtest.h>

#include "app/sim/SimRunner.h"

using namespace spool;
using namespace spool::sim;

namespace {

/// Counts frames, keeps the touches it was given, and has two hinges on screen.
class FakeHost : public SimHost {
public:
    void Step(const std::optional<TouchEvent>& t) override {
        ++frame;
        touches.push_back(t);
    }
    nlohmann::json Dump() override { return {{"frame", frame}, {"flag", frame >= 30}}; }
    std::optional<Vector2> PivotScreenPoint(int i) override {
        if (i < 0 || i > 1) return std::nullopt;
        return Vector2(100.0f * (i + 1), 500.0f);
    }
    Vector2 ScreenSize() override { return {1080, 1920}; }
    float FrameTime() override { return 1.0f / 60; }
    std::string Press(const std::string& name) override {
        pressed.push_back(name);
        return name == "Nope.Nothing" ? "no control is bound under 'Nope.Nothing'" : "";
    }
    std::string Relaunch() override {
        ++relaunches;
        return "";
    }
    std::string Screenshot(const std::string&) override { return "no renderer"; }

    int frame = 0, relaunches = 0;
    std::vector<std::optional<TouchEvent>> touches;
    std::vector<std::string> pressed;
};

RunResult RunText(FakeHost& host, const std::string& text, long long maxFrames = 200000) {
    SimRunner runner(host, maxFrames);
    return runner.Run(ParseScript(text));
}

using P = TouchEvent::Phase;

std::vector<P> Phases(const FakeHost& h) {
    std::vector<P> out;
    for (auto& t : h.touches)
        if (t) out.push_back(t->phase);
    return out;
}

}  // namespace

TEST(SimRunner, FramesSecondsAndUntilAdvanceTheGame) {
    FakeHost h;
    EXPECT_EQ(RunText(h, "frames 3\nseconds 0.5\nuntil flag == true\nexpect frame == 33").exitCode, kDone);
    EXPECT_EQ(h.frame, 33);  // 3 + 30, and the until held at once
}

TEST(SimRunner, ExitCodesNameTheLineAndBothValues) {
    struct Case {
        const char* script;
        long long maxFrames;
        int code;
        const char* message;
    } cases[] = {
        {"frames 1\nexpect frame == 2", 200000, kExpectFailed, "line 2: expected frame == 2, but frame is 1"},
        {"expect missing == 1", 200000, kExpectFailed, "line 1: expected missing == 1, but missing is nothing at that path"},
        {"until frame > 100 within 1", 200000, kTimedOut,
         "line 1: 'frame > 100' did not become true within 1.000000 s (last value: 60)"},
        {"frames 10", 5, kTimedOut, "line 1: the frame limit of 5 frames was hit"},
        {"bogus", 200000, kBadArguments, "line 1: unknown command 'bogus'"},
        {"tap pivot 4", 200000, kBadArguments, "line 1: there is no hinge 4 to touch"},
        {"\npress Nope.Nothing", 200000, kBadArguments, "line 2: no control is bound under 'Nope.Nothing'"},
        {"autoplay", 200000, kBadArguments, "line 1: autoplay needs the folding game, which is not built yet"},
    };
    for (const Case& c : cases) {
        FakeHost h;
        RunResult r = RunText(h, c.script, c.maxFrames);
        EXPECT_EQ(r.exitCode, c.code) << c.script;
        EXPECT_EQ(r.message, c.message) << c.script;
    }
}

TEST(SimRunner, GesturesBecomeFirstTouchEventsFrameByFrame) {
    FakeHost h;
    ASSERT_EQ(RunText(h, "tap pivot 1").exitCode, kDone);
    EXPECT_EQ(Phases(h), (std::vector<P>{P::Began, P::Ended}));
    EXPECT_EQ(h.touches[0]->position, Vector2(200, 500));

    FakeHost s;
    ASSERT_EQ(RunText(s, "swipe pivot 0 60 -30 3").exitCode, kDone);
    EXPECT_EQ(Phases(s), (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Ended}));
    EXPECT_EQ(s.touches[1]->position, Vector2(120, 490));
    EXPECT_EQ(s.touches[3]->position, Vector2(160, 470));
    EXPECT_EQ(s.touches[4]->position, Vector2(160, 470));

    FakeHost hold;
    ASSERT_EQ(RunText(hold, "hold screen 0.05").exitCode, kDone);
    EXPECT_EQ(Phases(hold), (std::vector<P>{P::Began, P::Stationary, P::Stationary, P::Stationary, P::Ended}));
    EXPECT_EQ(hold.touches[0]->position, Vector2(540, 960));

    FakeHost raw;
    ASSERT_EQ(RunText(raw, "touch began 10 20\ntouch moved 11 20\ntouch cancelled").exitCode, kDone);
    EXPECT_EQ(Phases(raw), (std::vector<P>{P::Began, P::Moved, P::Cancelled}));
}

TEST(SimRunner, PressAndRelaunchGoToTheHost) {
    FakeHost h;
    ASSERT_EQ(RunText(h, "press LevelsController.NextLevel\nrelaunch\nframes 1").exitCode, kDone);
    EXPECT_EQ(h.pressed, (std::vector<std::string>{"LevelsController.NextLevel"}));
    EXPECT_EQ(h.relaunches, 1);
}
