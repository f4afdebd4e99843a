/*
 * Feeds short text scripts to the runner and checks the exit code, the message and what an
 * in-memory host recorded. Each script is parsed, the runner advances the host frame by frame
 * through Step, and reads the game's state back as JSON. The plain host only records, the board
 * host plays a small folding game with delays so that autoplay has something to wait for, and the
 * section host counts which parts of the state are asked for. A host keeps its frame count and
 * records from one run to the next, so a test that needs a fresh start builds a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/sim/SimRunner.h"

using namespace spool;
using namespace spool::sim;

namespace {

/// Counts frames, keeps the touches it was given, and has two hinges on screen.
class FakeHost : public SimHost {
public:
    void Step(const std::optional<TouchEvent>& t) override {
        ++frame;
        // Frames without a touch store an empty entry, so touches[i] is what frame i + 1 received
        // and positions can be checked by frame.
        touches.push_back(t);
    }
    // The flag turns true at frame 30 and stays so. There is no level entry here, and autoplay on
    // this host reports that no level is being played.
    nlohmann::json Dump() override { return {{"frame", frame}, {"flag", frame >= 30}}; }
    std::optional<Vector2> PivotScreenPoint(int i) override {
        // Hinge 0 is at x 100 and hinge 1 at x 200. Any other index has no point, which a script
        // sees as "there is no hinge 4 to touch".
        if (i < 0 || i > 1) return std::nullopt;
        return Vector2(100.0f * (i + 1), 500.0f);
    }
    Vector2 ScreenSize() override { return {1080, 1920}; }
    // Expected frame counts rest on this: 0.5 s is 30 frames, a hold of 0.05 s is 3, and "within
    // 1" runs out after 60.
    float FrameTime() override { return 1.0f / 60; }
    std::string Press(const std::string& name) override {
        pressed.push_back(name);
        // An empty string means success. Other text ends the run as a bad argument and becomes its
        // message, behind the line number.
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

// A parse error is not checked here: Run turns it into kBadArguments with the parser's message, as
// the "bogus" case shows.
RunResult RunText(FakeHost& host, const std::string& text, long long maxFrames = 200000) {
    SimRunner runner(host, maxFrames);
    return runner.Run(ParseScript(text));
}

using P = TouchEvent::Phase;

// Skips frames without a touch, so comparing phases checks their order and number but not the gaps
// between them.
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
        {"autoplay", 200000, kBadArguments, "line 1: autoplay: no level is being played"},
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
    // The distance is split evenly over the 3 moves: from (100, 500) each adds (20, -10), giving
    // (120, 490), (140, 480) and (160, 470). Ended repeats the last position.
    ASSERT_EQ(RunText(s, "swipe pivot 0 60 -30 3").exitCode, kDone);
    EXPECT_EQ(Phases(s), (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Ended}));
    EXPECT_EQ(s.touches[1]->position, Vector2(120, 490));
    EXPECT_EQ(s.touches[3]->position, Vector2(160, 470));
    EXPECT_EQ(s.touches[4]->position, Vector2(160, 470));

    FakeHost hold;
    // "screen" aims at the middle of the 1080 x 1920 screen.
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

namespace {

/// A board of hinges in one chain per inner level, played by taps: a tap on the outermost folded
/// hinge folds it open over `foldFrames`, a flat chain completes over `completeFrames` and the
/// next inner level slides in over `slideFrames`.
class BoardHost : public FakeHost {
public:
    BoardHost(int hinges, int innerLevels) : folded(hinges, true), innerLevels(innerLevels) {}

    void Step(const std::optional<TouchEvent>& t) override {
        FakeHost::Step(t);
        // The countdown runs before the touch is handled, so a fold started in this frame keeps
        // all its frames: begun in frame n, it settles in frame n + foldFrames.
        if (busy > 0 && --busy == 0) Settle();
        if (t && t->phase == TouchEvent::Phase::Began) touchedAt = HingeAt(t->position);
        if (t && t->phase == TouchEvent::Phase::Ended && busy == 0 && touchedAt && *touchedAt == HingeAt(t->position)) {
            const int i = **touchedAt;
            // Only the offered hinge reacts. The stuck hinge is still reported as offered in the
            // dump, but tapping it changes nothing.
            if (Offered(i) && i != stuck) {
                state = State::Folding;
                busy = foldFrames;
                moving = i;
            }
            // Counts taps on a hinge at rest, even when nothing folds. Taps that end while
            // something runs are left out, so 6 taps from 12 touch events show that none came too
            // early.
            ++taps;
        }
    }
    nlohmann::json Dump() override {
        nlohmann::json pivots = nlohmann::json::array();
        // bool() is needed because a char would go into the JSON as a number, not as true or
        // false. The move count is checked here and not in Step, so running out of moves shows up
        // as no hinge being offered.
        for (int i = 0; i < int(folded.size()); ++i)
            pivots.push_back({{"index", i}, {"Folded", bool(folded[i])}, {"offered", Offered(i) && moves > 0}});
        // Sliding is not reported as isAnimated. It shows only as IsGameStarted being false, so a
        // player of this board has to watch both.
        return {{"frame", frame},
                {"anim", {{"isFolding", state == State::Folding}, {"isCompleting", state == State::Completing},
                          {"isAnimated", state != State::Idle && state != State::Sliding}, {"queue", 0}}},
                {"levels", {{"IsGameStarted", state != State::Sliding}}},
                {"level", {{"template", "Board"}, {"LevelsID", inner}, {"IsGroupCompleted", inner >= innerLevels},
                           {"inner", nlohmann::json::array({1, 1})}}},
                {"pivots", pivots}};
    }
    std::optional<Vector2> PivotScreenPoint(int i) override {
        if (i < 0 || i >= int(folded.size())) return std::nullopt;
        return Vector2(100.0f + 50.0f * i, 800.0f);
    }

    int taps = 0, moves = 1000, stuck = -1, foldFrames = 12, completeFrames = 20, slideFrames = 25;
    std::vector<char> folded;

private:
    enum class State { Idle, Folding, Completing, Sliding };
    // The folded hinge with the highest index is the one offered: with hinges 0 and 1 folded and 2
    // open, that is hinge 1.
    bool Offered(int i) const {
        if (!folded[i]) return false;
        for (int j = i + 1; j < int(folded.size()); ++j)
            if (folded[j]) return false;
        return true;
    }
    std::optional<int> HingeAt(Vector2 p) const {
        // Hinges are 50 apart and match within less than 10, so a point never fits two of them.
        for (int i = 0; i < int(folded.size()); ++i)
            if (std::abs(p.x - (100.0f + 50.0f * i)) < 10 && std::abs(p.y - 800.0f) < 10) return i;
        return std::nullopt;
    }
    // Called when busy reaches 0. It may set busy again to start the next phase, so one tap on the
    // last hinge leads through folding, completing and sliding.
    void Settle() {
        if (state == State::Folding) {
            folded[moving] = false;
            --moves;
            state = State::Idle;
            if (std::find(folded.begin(), folded.end(), true) == folded.end()) {
                state = State::Completing;
                busy = completeFrames;
            }
        } else if (state == State::Completing) {
            ++inner;
            // The chain is folded again even after the last inner level, so hinges are offered
            // although the group is complete. Autoplay has to stop on IsGroupCompleted, not on the
            // lack of a move.
            std::fill(folded.begin(), folded.end(), true);
            state = inner < innerLevels ? State::Sliding : State::Idle;
            busy = inner < innerLevels ? slideFrames : 0;
        } else {
            state = State::Idle;
        }
    }

    int innerLevels, inner = 0, busy = 0, moving = -1;
    State state = State::Idle;
    std::optional<std::optional<int>> touchedAt;
};

}  // namespace

TEST(SimRunner, AutoplayTapsTheOfferedHingesUntilTheLevelIsComplete) {
    BoardHost whole(3, 2);
    ASSERT_EQ(RunText(whole, "autoplay\nexpect level.IsGroupCompleted == true").exitCode, kDone);
    EXPECT_EQ(whole.taps, 6);  // three hinges in each of two inner levels, one tap each
    // Every move waits for the previous one: no tap lands while a fold or completion runs.
    EXPECT_EQ(Phases(whole).size(), 12u);

    // With "inner", autoplay stops once the first inner level is done: three taps, and the group
    // still incomplete.
    BoardHost inner(3, 2);
    ASSERT_EQ(RunText(inner, "autoplay inner\nexpect level.LevelsID == 1\nexpect level.IsGroupCompleted == false")
                  .exitCode,
              kDone);
    EXPECT_EQ(inner.taps, 3);
}

TEST(SimRunner, AutoplayFailsWithTimedOutWhenNoMoveLeadsOn) {
    BoardHost outOfMoves(3, 1);
    // Two moves open hinges 2 and 1. Hinge 0 stays folded but is no longer offered.
    outOfMoves.moves = 2;
    RunResult r = RunText(outOfMoves, "frames 1\nautoplay");
    EXPECT_EQ(r.exitCode, kTimedOut);
    EXPECT_EQ(r.message, "line 2: autoplay: no move is offered, but level Board inner level 0 is not complete");

    BoardHost stuck(3, 1);
    // Hinge 2 is the first one offered on a board of three, so the very first tap has no effect.
    stuck.stuck = 2;
    r = RunText(stuck, "autoplay");
    EXPECT_EQ(r.exitCode, kTimedOut);
    EXPECT_EQ(r.message, "line 1: autoplay: tapping hinge 2 does not move it");

    BoardHost neverSettles(2, 1);
    // The fold outlasts autoplay's own 30 s wait, which is 1800 frames and far below the runner's
    // limit of 200000, so the settle message appears and not the frame limit one.
    neverSettles.foldFrames = 100000;
    r = RunText(neverSettles, "autoplay");
    EXPECT_EQ(r.exitCode, kTimedOut);
    EXPECT_EQ(r.message, "line 1: autoplay: the game did not settle within 30 s (isAnimated, isFolding)");
}

namespace {

/// A host that builds sections one by one and counts how often the whole dump is built.
class SectionHost : public FakeHost {
public:
    nlohmann::json Dump() override {
        ++wholeDumps;
        // Three top-level keys, which is what "length == 3" counts. DumpSections does not know
        // "history".
        return {{"frame", frame}, {"flag", frame >= 30}, {"history", nlohmann::json::array()}};
    }
    // Every requested name is noted, known or not. An unknown one adds no key, so the result can
    // be an empty object.
    nlohmann::json DumpSections(std::span<const std::string_view> names) override {
        nlohmann::json out = nlohmann::json::object();
        for (std::string_view name : names) {
            asked.emplace_back(name);
            if (name == "frame") out["frame"] = frame;
            if (name == "flag") out["flag"] = frame >= 30;
        }
        return out;
    }
    int wholeDumps = 0;
    std::vector<std::string> asked;
};

}  // namespace

TEST(SimRunner, UntilAndExpectBuildOnlyTheSectionTheirPathStartsIn) {
    SectionHost h;
    EXPECT_EQ(RunText(h, "until flag == true within 5\nexpect frame == 30").exitCode, kDone);
    EXPECT_EQ(h.wholeDumps, 0) << "31 checks, none of them built the whole dump";
    // The flag is asked for at frames 0 to 30, which is 31 times, and the expect asks once for the
    // frame.
    EXPECT_EQ(h.asked.size(), 32u);
    EXPECT_EQ(h.asked.front(), "flag");
    EXPECT_EQ(h.asked.back(), "frame");
    // A path that starts in no section is looked up in the whole dump, as before.
    EXPECT_EQ(RunText(h, "expect length == 3").exitCode, kDone);
    EXPECT_EQ(h.wholeDumps, 1);
    EXPECT_EQ(RunText(h, "expect nothing.here == 1").exitCode, kExpectFailed);
}
