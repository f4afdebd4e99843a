#pragma once
// Runs a scenario script against a SimHost and turns the outcome into the runner's exit code.
#include <string>

#include "app/sim/SimHost.h"
#include "app/sim/SimScript.h"

namespace spool::sim {

/// Exit codes of `spool sim`.
enum ExitCode : int {
    kDone = 0,
    kBadArguments = 2,  ///< bad arguments or script (message with the line)
    kTimedOut = 3,      ///< an `until` timed out or the frame limit was hit
    kBadContent = 4,    ///< a content file is invalid
    kExpectFailed = 5,  ///< an `expect` failed (message with the line and both values)
};

struct RunResult {
    int exitCode = kDone;
    std::string message;  // empty when done
};

struct AutoplayGoal;

class SimRunner {
public:
    SimRunner(SimHost& host, long long maxFrames) : host_(host), maxFrames_(maxFrames) {}
    RunResult Run(const Script& script);
    long long frames() const { return frames_; }

private:
    RunResult Execute(const Command& c);
    /// Steps one frame; false once the frame limit is reached or the content turned out bad.
    bool Step(const std::optional<TouchEvent>& touch = std::nullopt);
    RunResult StepFrames(long long n);
    RunResult Until(const Command& c);
    /// The dump sections a path reads (the whole dump when its first part names no section).
    nlohmann::json DumpFor(const std::string& path);
    RunResult Expect(const Command& c);
    RunResult Gesture(const Command& c);
    /// `tap object PATH` and `drag object PATH DX DY FRAMES`: touches on a named object.
    RunResult ObjectGesture(const Command& c);
    RunResult Hold(Vector2 at, double seconds);
    RunResult FrameLimit() const;
    /// Plays the current level (or with `inner` only its current inner level) by tapping the
    /// hinges the fold hint would offer, lowest index first, until it is complete.
    RunResult Autoplay(const Command& c);
    /// Steps until the game is idle and playable, or the part being played is over.
    RunResult SettleForAutoplay(const AutoplayGoal& goal);
    RunResult Tap(Vector2 at);
    long long FramesFor(double seconds);

    SimHost& host_;
    long long maxFrames_;
    long long frames_ = 0;
    int line_ = 0;
    RunResult failure_;  // why stepping stopped early (content error), if it did
};

/// "line N: " and the text, for messages about a command.
std::string AtLine(int line, const std::string& text);

}  // namespace spool::sim
