/*
 * Executes a parsed scenario's commands in order against a SimHost and stops at the first result
 * that is not kDone. Commands that take game time advance it solely through Step, which counts
 * frames against one limit for the whole run and remembers a content error, so a false from it
 * ends the command with FrameLimit(). Conditions are read from the host's JSON dump through Lookup
 * and Holds. Autoplay alternates between waiting for the game to settle and tapping the offered
 * hinge.
 */
#include "app/sim/SimRunner.h"

#include <cmath>
#include <fstream>
#include <map>

#include "app/sim/AutoplayView.h"

namespace spool::sim {

std::string AtLine(int line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

namespace {

// What autoplay reads before a move: the flags, the level and its hinges.
constexpr std::string_view kMoveSections[] = {"anim", "levels", "level", "pivots"};

}  // namespace

nlohmann::json SimRunner::DumpFor(const std::string& path) {
    // Only the section the path starts in is built; a path that starts elsewhere (a mistyped
    // section, or `length` of the whole dump) is looked up in the whole dump.
    const std::string_view section[] = {std::string_view(path).substr(0, path.find('.'))};
    nlohmann::json partial = host_.DumpSections(section);
    if (partial.is_object() && partial.contains(section[0])) return partial;
    return host_.Dump();
}

RunResult SimRunner::Run(const Script& script) {
    if (!script.error.empty()) return {kBadArguments, script.error};
    for (const Command& c : script.commands) {
        // FrameLimit and SettleForAutoplay take the line for their messages from here, so it must
        // be set before Execute.
        line_ = c.line;
        RunResult r = Execute(c);
        if (r.exitCode != kDone) return r;
    }
    return {};
}

// The limit is tested before the frame, so a limit of 100 lets 100 frames through and the 101st
// request fails. After a content error each further call returns false without running the host.
bool SimRunner::Step(const std::optional<TouchEvent>& touch) {
    if (failure_.exitCode != kDone || frames_ >= maxFrames_) return false;
    host_.Step(touch);
    ++frames_;
    if (std::string e = host_.ContentError(); !e.empty()) {
        failure_ = {kBadContent, e};
        return false;
    }
    return true;
}

// A content error takes precedence, as it can stop the run long before the limit.
RunResult SimRunner::FrameLimit() const {
    if (failure_.exitCode != kDone) return failure_;
    return {kTimedOut, AtLine(line_, "the frame limit of " + std::to_string(maxFrames_) + " frames was hit")};
}

// Rounds to the nearest frame. With the float nearest to 1/60 as frame time, 0.5 s divides to
// slightly under 30, which truncation would turn into 29.
long long SimRunner::FramesFor(double seconds) {
    return static_cast<long long>(std::llround(seconds / host_.FrameTime()));
}

RunResult SimRunner::StepFrames(long long n) {
    for (long long i = 0; i < n; ++i)
        if (!Step()) return FrameLimit();
    return {};
}

RunResult SimRunner::Execute(const Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::Frames: return StepFrames(static_cast<long long>(c.numbers[0]));
        case K::Seconds: return StepFrames(FramesFor(c.numbers[0]));
        case K::Until: return Until(c);
        case K::Expect: return Expect(c);
        case K::Touch: {
            static const std::map<std::string, TouchEvent::Phase> phases = {
                {"began", TouchEvent::Phase::Began},
                {"moved", TouchEvent::Phase::Moved},
                {"stationary", TouchEvent::Phase::Stationary},
                {"ended", TouchEvent::Phase::Ended},
                {"cancelled", TouchEvent::Phase::Cancelled}};
            TouchEvent e;
            // at() throws on an unknown phase, so the parser must not admit a word missing from
            // this map.
            e.phase = phases.at(c.word);
            if (c.numbers.size() == 2) e.position = {float(c.numbers[0]), float(c.numbers[1])};
            if (!Step(e)) return FrameLimit();
            return {};
        }
        case K::TapPivot:
        case K::HoldPivot:
        case K::SwipePivot:
            return Gesture(c);
        case K::TapObject:
        case K::DragObject:
            return ObjectGesture(c);
        case K::HoldScreen:
            return Hold(host_.ScreenSize() * 0.5f, c.numbers[0]);
        case K::Press:
            // PressRefusal has to come before Press, which acts on the control. A control out of
            // the player's reach ends with kExpectFailed, an error from Press with kBadArguments.
            if (std::string e = host_.PressRefusal(c.word); !e.empty()) return {kExpectFailed, AtLine(c.line, e)};
            if (std::string e = host_.Press(c.word); !e.empty()) return {kBadArguments, AtLine(c.line, e)};
            return {};
        case K::Relaunch:
            if (std::string e = host_.Relaunch(); !e.empty()) return {kBadContent, AtLine(c.line, e)};
            return {};
        case K::Dump: {
            std::ofstream out(c.word);
            if (!out) return {kBadArguments, AtLine(c.line, "cannot write the dump file '" + c.word + "'")};
            out << host_.Dump().dump(2) << '\n';
            return {};
        }
        case K::Screenshot:
            if (std::string e = host_.Screenshot(c.word); !e.empty()) return {kBadArguments, AtLine(c.line, e)};
            return {};
        case K::Autoplay:
            return Autoplay(c);
    }
    return {};
}

// Tests before the first step, so a condition that already holds costs no frame; a limit of 30
// means up to 31 looks with 30 steps between. A path that finds nothing counts as not yet true, so
// a mistyped one ends as a timeout.
RunResult SimRunner::Until(const Command& c) {
    long long limit = FramesFor(c.within);
    for (long long i = 0;; ++i) {
        auto v = Lookup(DumpFor(c.expr.path), c.expr.path);
        if (v && Holds(*v, c.expr)) return {};
        if (i >= limit) {
            std::string seen = v ? v->dump() : "nothing at that path";
            return {kTimedOut, AtLine(c.line, "'" + c.expr.text + "' did not become true within " +
                                                  std::to_string(c.within) + " s (last value: " + seen + ")")};
        }
        if (!Step()) return FrameLimit();
    }
}

// Steps no frame. A path that finds nothing fails for every operator, '!=' included.
RunResult SimRunner::Expect(const Command& c) {
    auto v = Lookup(DumpFor(c.expr.path), c.expr.path);
    if (v && Holds(*v, c.expr)) return {};
    std::string seen = v ? v->dump() : "nothing at that path";
    return {kExpectFailed,
            AtLine(c.line, "expected " + c.expr.text + ", but " + c.expr.path + " is " + seen)};
}

// Takes FramesFor(seconds) + 2 frames: one second at 60 frames a second is 1 Began, 60 Stationary
// and 1 Ended.
RunResult SimRunner::Hold(Vector2 at, double seconds) {
    if (!Step(TouchEvent{TouchEvent::Phase::Began, at})) return FrameLimit();
    for (long long i = 0, n = FramesFor(seconds); i < n; ++i)
        if (!Step(TouchEvent{TouchEvent::Phase::Stationary, at})) return FrameLimit();
    if (!Step(TouchEvent{TouchEvent::Phase::Ended, at})) return FrameLimit();
    return {};
}

RunResult SimRunner::Tap(Vector2 at) {
    if (!Step(TouchEvent{TouchEvent::Phase::Began, at})) return FrameLimit();
    if (!Step(TouchEvent{TouchEvent::Phase::Ended, at})) return FrameLimit();
    return {};
}

RunResult SimRunner::ObjectGesture(const Command& c) {
    // A panel button is clicked as the finger's tap on it would click it (one frame).
    if (c.kind == Command::Kind::TapObject && host_.ClickButton(c.word)) return {};
    // Taken once, before the touch begins, so a drag follows a fixed line even if the object
    // moves.
    auto at = host_.ObjectScreenPoint(c.word);
    if (!at) return {kBadArguments, AtLine(c.line, "there is no active object '" + c.word + "' to touch")};
    if (!Step(TouchEvent{TouchEvent::Phase::Began, *at})) return FrameLimit();
    Vector2 end = *at;
    if (c.kind == Command::Kind::DragObject) {
        const Vector2 delta(float(c.numbers[0]), float(c.numbers[1]));
        const int steps = static_cast<int>(c.numbers[2]);
        for (int i = 1; i <= steps; ++i) {
            // Computed from the start point, not from the previous one, so rounding does not build
            // up and the last step, with a fraction of exactly 1, lands on start plus delta. DX 60
            // over 6 frames moves 10 pixels a frame.
            end = *at + delta * (float(i) / float(steps));
            if (!Step(TouchEvent{TouchEvent::Phase::Moved, end})) return FrameLimit();
        }
    }
    if (!Step(TouchEvent{TouchEvent::Phase::Ended, end})) return FrameLimit();
    return {};
}

// numbers[0] is the hinge; a hold has its seconds in numbers[1], a swipe its DX, DY and frame
// count in 1 to 3. A tap skips the loop and takes two frames.
RunResult SimRunner::Gesture(const Command& c) {
    int index = static_cast<int>(c.numbers[0]);
    auto at = host_.PivotScreenPoint(index);
    if (!at) return {kBadArguments, AtLine(c.line, "there is no hinge " + std::to_string(index) + " to touch")};
    if (c.kind == Command::Kind::HoldPivot) return Hold(*at, c.numbers[1]);
    if (!Step(TouchEvent{TouchEvent::Phase::Began, *at})) return FrameLimit();
    Vector2 end = *at;
    if (c.kind == Command::Kind::SwipePivot) {
        Vector2 delta(float(c.numbers[1]), float(c.numbers[2]));
        int steps = static_cast<int>(c.numbers[3]);
        for (int i = 1; i <= steps; ++i) {
            end = *at + delta * (float(i) / float(steps));
            if (!Step(TouchEvent{TouchEvent::Phase::Moved, end})) return FrameLimit();
        }
    }
    if (!Step(TouchEvent{TouchEvent::Phase::Ended, end})) return FrameLimit();
    return {};
}

}  // namespace spool::sim

namespace spool::sim {

/// What one `autoplay` command plays to: the level, or only the inner level it started in.
struct AutoplayGoal {
    bool innerOnly = false;
    int startInnerLevel = 0;
    // Completing the level also ends an inner run, in case the inner level number does not change
    // then.
    bool Reached(const AutoplayView& view) const {
        return view.LevelComplete() || (innerOnly && view.InnerLevel() != startInnerLevel);
    }
};

namespace {

// The game must stay idle this many frames in a row before a move: a fold that ends hands its
// strip to the completion a frame later, and no flag is set in between.
constexpr int kIdleFramesBeforeMove = 3;
// Longest wait for the game to settle between two moves (a completion run, a slide-in).
constexpr double kSettleSeconds = 30;
// Taps on the same hinge that leave it folded before autoplay gives up on it.
constexpr int kTapsWithoutEffect = 3;

}  // namespace

// Counts idle looks in a row, and a busy one puts the count back to 0. The first look comes before
// any step, so a game already idle costs two frames.
RunResult SimRunner::SettleForAutoplay(const AutoplayGoal& goal) {
    const long long limit = FramesFor(kSettleSeconds);
    int idleFrames = 0;
    for (long long i = 0;; ++i) {
        AutoplayView view(host_.DumpSettleState());
        // Tested before idleness, so a finished part returns even while animations run. Both
        // outcomes give kDone, so the caller has to test the goal again.
        if (goal.Reached(view)) return {};
        idleFrames = view.Idle() ? idleFrames + 1 : 0;
        if (idleFrames >= kIdleFramesBeforeMove) return {};
        if (i >= limit)
            return {kTimedOut, AtLine(line_, "autoplay: the game did not settle within " +
                                                 std::to_string(int(kSettleSeconds)) + " s (" + view.Busy() + ")")};
        if (!Step()) return FrameLimit();
    }
}

RunResult SimRunner::Autoplay(const Command& c) {
    AutoplayView start(host_.DumpSections(kMoveSections));
    if (!start.HasLevel()) return {kBadArguments, AtLine(c.line, "autoplay: no level is being played")};
    const AutoplayGoal goal{c.word == "inner", start.InnerLevel()};
    int lastMove = -1, tapsWithoutEffect = 0;
    for (;;) {
        if (RunResult r = SettleForAutoplay(goal); r.exitCode != kDone) return r;
        AutoplayView view(host_.DumpSections(kMoveSections));
        if (goal.Reached(view)) return {};
        std::optional<int> move = view.OfferedMove();
        if (!move)
            return {kTimedOut, AtLine(c.line, "autoplay: no move is offered, but " + view.Where() + " is not complete")};
        // If hinge 4 is offered again and again, the count goes 0, 1, 2 with a tap each time, and
        // the fourth offer makes it 3 and gives up. A different hinge in between resets it.
        tapsWithoutEffect = *move == lastMove ? tapsWithoutEffect + 1 : 0;
        if (tapsWithoutEffect >= kTapsWithoutEffect)
            return {kTimedOut, AtLine(c.line, "autoplay: tapping hinge " + std::to_string(*move) + " does not move it")};
        lastMove = *move;
        std::optional<Vector2> at = host_.PivotScreenPoint(*move);
        if (!at) return {kTimedOut, AtLine(c.line, "autoplay: hinge " + std::to_string(*move) + " has no screen point")};
        if (RunResult r = Tap(*at); r.exitCode != kDone) return r;
    }
}

}  // namespace spool::sim
