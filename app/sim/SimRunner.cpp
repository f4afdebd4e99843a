#include "app/sim/SimRunner.h"

#include <cmath>
#include <fstream>
#include <map>

namespace spool::sim {

std::string AtLine(int line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

RunResult SimRunner::Run(const Script& script) {
    if (!script.error.empty()) return {kBadArguments, script.error};
    for (const Command& c : script.commands) {
        line_ = c.line;
        RunResult r = Execute(c);
        if (r.exitCode != kDone) return r;
    }
    return {};
}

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

RunResult SimRunner::FrameLimit() const {
    if (failure_.exitCode != kDone) return failure_;
    return {kTimedOut, AtLine(line_, "the frame limit of " + std::to_string(maxFrames_) + " frames was hit")};
}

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
            e.phase = phases.at(c.word);
            if (c.numbers.size() == 2) e.position = {float(c.numbers[0]), float(c.numbers[1])};
            if (!Step(e)) return FrameLimit();
            return {};
        }
        case K::TapPivot:
        case K::HoldPivot:
        case K::SwipePivot:
            return Gesture(c);
        case K::HoldScreen:
            return Hold(host_.ScreenSize() * 0.5f, c.numbers[0]);
        case K::Press:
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
            return {kBadArguments, AtLine(c.line, host_.AutoplayUnavailable())};
    }
    return {};
}

RunResult SimRunner::Until(const Command& c) {
    long long limit = FramesFor(c.within);
    for (long long i = 0;; ++i) {
        auto v = Lookup(host_.Dump(), c.expr.path);
        if (v && Holds(*v, c.expr)) return {};
        if (i >= limit) {
            std::string seen = v ? v->dump() : "nothing at that path";
            return {kTimedOut, AtLine(c.line, "'" + c.expr.text + "' did not become true within " +
                                                  std::to_string(c.within) + " s (last value: " + seen + ")")};
        }
        if (!Step()) return FrameLimit();
    }
}

RunResult SimRunner::Expect(const Command& c) {
    auto v = Lookup(host_.Dump(), c.expr.path);
    if (v && Holds(*v, c.expr)) return {};
    std::string seen = v ? v->dump() : "nothing at that path";
    return {kExpectFailed,
            AtLine(c.line, "expected " + c.expr.text + ", but " + c.expr.path + " is " + seen)};
}

RunResult SimRunner::Hold(Vector2 at, double seconds) {
    if (!Step(TouchEvent{TouchEvent::Phase::Began, at})) return FrameLimit();
    for (long long i = 0, n = FramesFor(seconds); i < n; ++i)
        if (!Step(TouchEvent{TouchEvent::Phase::Stationary, at})) return FrameLimit();
    if (!Step(TouchEvent{TouchEvent::Phase::Ended, at})) return FrameLimit();
    return {};
}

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
