#pragma once

#include <string>
#include <vector>

#include "platform/routines/RoutineScheduler.h"

namespace spool::test {

/// Drives a scheduler through frames the way the frame loop does and records what routines did when:
/// "A@2r" means A ran in frame 2's routine phase ('u' = before it, in Update; 'e' = end of frame).
/// Tests start routines in frame 0's Update phase.
class FrameDriver {
public:
    RoutineScheduler scheduler;
    std::vector<std::string> events;
    std::vector<std::string> errors;
    int frame = 0;
    char phase = 'u';
    bool frameFinished = false;

    FrameDriver() {
        scheduler.onError = [this](const std::string& message) { errors.push_back(message); };
    }

    /// Records that `what` happened now.
    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(frame) + phase); }

    /// Begins the next frame (its Update phase, where tests start routines).
    void BeginFrame() {
        if (!frameFinished) FinishFrame();
        ++frame;
        phase = 'u';
        frameFinished = false;
    }

    /// Runs the routine phase and the end of the current frame.
    void FinishFrame(float deltaTime = 1.0f / 60.0f) {
        phase = 'r';
        scheduler.ResumeFrame(deltaTime);
        phase = 'e';
        scheduler.ResumeEndOfFrame();
        frameFinished = true;
    }

    /// Finishes the current frame if needed, then runs the next one whole.
    void StepFrame(float deltaTime = 1.0f / 60.0f) {
        if (!frameFinished) FinishFrame(deltaTime);
        BeginFrame();
        FinishFrame(deltaTime);
    }

    void StepFrames(int count, float deltaTime = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) StepFrame(deltaTime);
    }
};

}  // namespace spool::test
