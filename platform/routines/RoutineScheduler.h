#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"

namespace spool {

/// Runs routines frame by frame on the main thread. Owns every frame it started until the routine ends
/// or is stopped. Each phase resumes the routines due in it once, in the order they were started;
/// a routine that starts waiting during a phase is not resumed by that same phase.
class RoutineScheduler {
public:
    RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    /// Destroys every routine frame still alive. Never destroy a scheduler from inside one of its routines.
    ~RoutineScheduler();

    /// Takes the routine over and runs its first step inside this call. Returns an empty handle for an
    /// empty routine; a routine that ends in its first step returns a handle that reads as not running.
    RoutineHandle Start(RoutineOwner owner, Routine routine);

    /// Stops one routine: its frame is destroyed without resuming it. No-op on empty or stale handles.
    /// If the routine is running right now (or is an ancestor of the running one), it is destroyed at its
    /// next suspension instead; it reads as not running from this call on. Routines it awaits keep running.
    void Stop(RoutineHandle handle);

    /// Stops every routine of this owner, including ones waiting on a child routine. Owner 0 stops nothing.
    void StopOwner(RoutineOwner owner);

    /// Stops every routine.
    void StopAll();

    /// True while the routine started under this handle is alive in this scheduler.
    bool IsRunning(RoutineHandle handle) const;

    /// Marks the start of a frame (call it before Update). Optional: without it a frame starts after
    /// ResumeEndOfFrame, so waits begun after the end of the frame (removals, a scene load) count as
    /// begun in the next frame.
    void BeginFrame();

    /// The routine phase of a frame: resumes next-frame waiters, time waiters (adding scaledDeltaTime,
    /// in seconds, to what they have waited) and routines whose awaited routine ended, in start order.
    /// Only waits begun in an earlier frame are due. A second call within one frame starts a new frame.
    void ResumeFrame(float scaledDeltaTime);

    /// The end-of-frame phase: resumes routines waiting for the end of the frame, in start order.
    void ResumeEndOfFrame();

    /// Number of live routines (the ones IsRunning answers true for).
    std::size_t Count() const { return liveCount; }

    /// Told when an exception escapes a routine (the routine then ends) or a frame phase is called from
    /// inside a routine (the call is ignored). Unset: the message goes to stderr.
    std::function<void(const std::string&)> onError;

    /// The scheduler resuming a routine right now on this thread, nullptr outside any routine step.
    static RoutineScheduler* Current();

    /// The owner of the routine whose step is running right now, 0 outside any routine step.
    static RoutineOwner CurrentOwner();

private:
    friend class RoutineHandle;
    struct Slot;
    struct Work;
    struct OrderEntry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    static bool IsRunningAnywhere(RoutineHandle handle);
    bool IsLive(std::uint32_t index, std::uint32_t generation) const;
    RoutineHandle HandleOf(std::uint32_t index) const;
    std::uint32_t Register(RoutineOwner owner, Routine::Frame frame);
    void Run(std::uint32_t index);
    void RunWork(const Work& work);
    void Step(std::uint32_t index);
    void AfterStep(std::uint32_t index);
    void AfterChildFirstStep(const Work& work);
    void WaitFor(std::uint32_t index, const Routine::promise_type& promise);
    void Finish(std::uint32_t index);
    void Free(std::uint32_t index);
    void QueueWaitersOf(std::uint32_t index);
    void ReportError(RoutineOwner owner, std::exception_ptr error);
    void Report(const std::string& message);
    bool RefuseNestedPhase();
    template <class IsDue>
    void Sweep(IsDue&& isDue);
    void CompactOrder();

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<OrderEntry> order;  // live routines in start order; dead entries are skipped, then compacted
    std::vector<Work> work;         // pending steps of the running Run calls (nested calls share it)
    std::size_t liveCount = 0;
    std::size_t deadInOrder = 0;
    std::uint64_t nextSequence = 1;
    std::uint64_t phase = 1;  // advances at the start and end of every phase
    std::uint64_t frameNumber =
        0;  // advances at BeginFrame, else after the end of frame or a second routine phase
    bool routinePhaseRan = false;
    bool explicitFrames = false;  // BeginFrame has been called: only it starts frames
    int runDepth = 0;             // Run calls on the stack
    std::uint32_t serial = 0;
    bool inPhase = false;
    bool tearingDown = false;
};

}  // namespace spool
