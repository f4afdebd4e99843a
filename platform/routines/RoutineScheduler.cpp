#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>

// Sections: registry of schedulers | slots and handles | running steps | ending routines | phases | stopping

namespace spool {

namespace {

// Accumulated scaled time counts as reached within this much, so 30 frames of 1/60 s reach 0.5 s.
constexpr float kTimeTolerance = 1e-5f;

thread_local RoutineScheduler* currentScheduler = nullptr;
thread_local RoutineOwner currentOwner = 0;

// Live schedulers by serial number, so a handle can be asked whether its routine runs even after its
// scheduler is gone. The engine runs routines on the main thread only.
struct SchedulerEntry {
    std::uint32_t serial;
    RoutineScheduler* scheduler;
};

// Schedulers may live on several threads (parallel headless runs), each used only by its own thread.
std::mutex registryMutex;

std::vector<SchedulerEntry>& Registry() {
    static std::vector<SchedulerEntry> registry;
    return registry;
}

std::uint32_t NextSerial() {
    static std::uint32_t last = 0;
    return ++last;  // under registryMutex
}

std::string DescribeException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

struct RoutineScheduler::Slot {
    Routine::Frame frame;  // owned while live
    RoutineOwner owner = 0;
    std::uint64_t sequence = 0;      // start order
    std::uint64_t waitingSince = 0;  // phase in which the current wait began
    std::uint64_t waitFrame = 0;     // frame in which the current wait began
    RoutineHandle target;            // for Wait::Routine
    float seconds = 0.0f;            // for Wait::Seconds: how long to wait
    float waited = 0.0f;             // for Wait::Seconds: scaled time waited so far
    std::uint32_t generation = 1;
    Routine::Wait wait = Routine::Wait::None;
    bool live = false;                   // holds a frame
    bool pinned = false;                 // its step (or its child's first step) is on the stack
    bool stopRequested = false;          // destroy at the next suspension
    std::vector<std::uint32_t> waiters;  // slots that awaited this routine; rechecked before use
};

// One pending item of Run: resume a routine, or settle a parent once its child's first step is over.
struct RoutineScheduler::Work {
    std::uint32_t index;
    std::uint32_t generation;
    std::uint32_t childIndex = 0;
    std::uint32_t childGeneration = 0;
    bool afterChild = false;
};

// ---- registry of schedulers ----

RoutineScheduler::RoutineScheduler() {
    std::lock_guard lock(registryMutex);
    serial = NextSerial();
    Registry().push_back({serial, this});
}

RoutineScheduler::~RoutineScheduler() {
    tearingDown = true;
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        if (slots[i].live) Free(i);
    }
    std::lock_guard lock(registryMutex);
    std::erase_if(Registry(), [this](const SchedulerEntry& e) { return e.scheduler == this; });
}

bool RoutineScheduler::IsRunningAnywhere(RoutineHandle handle) {
    if (!handle) return false;
    RoutineScheduler* owner = nullptr;
    {
        std::lock_guard lock(registryMutex);
        for (const SchedulerEntry& e : Registry()) {
            if (e.serial == handle.scheduler) owner = e.scheduler;
        }
    }
    return owner != nullptr && owner->IsRunning(handle);
}

RoutineScheduler* RoutineScheduler::Current() {
    return currentScheduler;
}

RoutineOwner RoutineScheduler::CurrentOwner() {
    return currentOwner;
}

// ---- slots and handles ----

bool RoutineScheduler::IsLive(std::uint32_t index, std::uint32_t generation) const {
    return index < slots.size() && slots[index].live && slots[index].generation == generation;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle.scheduler == serial && IsLive(handle.index, handle.generation) &&
           !slots[handle.index].stopRequested;
}

RoutineHandle RoutineScheduler::HandleOf(std::uint32_t index) const {
    return RoutineHandle(serial, index, slots[index].generation);
}

std::uint32_t RoutineScheduler::Register(RoutineOwner owner, Routine::Frame frame) {
    std::uint32_t index;
    if (freeSlots.empty()) {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    } else {
        index = freeSlots.back();
        freeSlots.pop_back();
    }
    Slot& s = slots[index];
    s.frame = frame;
    s.owner = owner;
    s.sequence = nextSequence++;
    s.waitingSince = phase;
    s.waitFrame = frameNumber;
    s.wait = Routine::Wait::None;
    s.live = true;
    ++liveCount;
    order.push_back({index, s.generation});
    return index;
}

RoutineHandle RoutineScheduler::Start(RoutineOwner owner, Routine routine) {
    Routine::Frame frame = routine.Release();
    if (!frame) return {};
    if (tearingDown) {
        frame.destroy();
        return {};
    }
    if (!inPhase && deadInOrder > order.size() / 2) CompactOrder();
    std::uint32_t index = Register(owner, frame);
    RoutineHandle handle = HandleOf(index);
    Run(index);
    return handle;
}

// ---- running steps ----

// Runs a routine's step and everything that must follow it at once (a child's first step, a parent
// going on after its child ended, waiters going on after their routine ended) from one loop, so a
// long chain of routines that end at once never deepens the stack.
void RoutineScheduler::Run(std::uint32_t index) {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(runDepth);
    const std::size_t base = work.size();
    work.push_back({index, slots[index].generation});
    while (work.size() > base) {
        Work next = work.back();
        work.pop_back();
        RunWork(next);
    }
}

void RoutineScheduler::RunWork(const Work& item) {
    if (item.afterChild) {
        AfterChildFirstStep(item);
        return;
    }
    if (!IsLive(item.index, item.generation) || slots[item.index].stopRequested) return;
    Step(item.index);
    AfterStep(item.index);
}

void RoutineScheduler::Step(std::uint32_t index) {
    Slot& s = slots[index];
    s.pinned = true;
    s.wait = Routine::Wait::None;
    Routine::Frame frame = s.frame;
    RoutineScheduler* outerScheduler = std::exchange(currentScheduler, this);
    RoutineOwner outerOwner = std::exchange(currentOwner, s.owner);
    frame.resume();  // never throws: the promise keeps escaping exceptions
    currentScheduler = outerScheduler;
    currentOwner = outerOwner;
    slots[index].pinned = false;  // the step may have grown `slots`; index again
}

void RoutineScheduler::AfterStep(std::uint32_t index) {
    Slot& s = slots[index];
    Routine::promise_type& promise = s.frame.promise();
    if (s.frame.done()) {
        std::exception_ptr error = std::exchange(promise.error, {});
        RoutineOwner owner = s.owner;
        Finish(index);
        if (error) ReportError(owner, error);
        return;
    }
    if (s.stopRequested) {
        Free(index);
        return;
    }
    if (promise.wait == Routine::Wait::Child) {
        Routine::Frame child = std::exchange(promise.child, {});
        const std::uint32_t generation = s.generation;
        const std::uint32_t childIndex = Register(s.owner, child);  // may grow `slots`
        slots[index].pinned = true;  // its child's first step runs on its behalf
        work.push_back({index, generation, childIndex, slots[childIndex].generation, true});
        work.push_back({childIndex, slots[childIndex].generation});
        return;
    }
    WaitFor(index, promise);
}

void RoutineScheduler::WaitFor(std::uint32_t index, const Routine::promise_type& promise) {
    Slot& s = slots[index];
    s.wait = promise.wait;
    s.waitingSince = phase;
    s.waitFrame = frameNumber;
    if (s.wait == Routine::Wait::Seconds) {
        s.seconds = promise.seconds;
        s.waited = 0.0f;
    }
    if (s.wait != Routine::Wait::Routine) return;
    s.target = promise.target;
    if (IsRunning(s.target)) slots[s.target.index].waiters.push_back(index);
}

// A child's first step is over: its parent goes on at once if the child already ended, and otherwise
// waits for it like for any routine.
void RoutineScheduler::AfterChildFirstStep(const Work& item) {
    if (!IsLive(item.index, item.generation)) return;
    Slot& parent = slots[item.index];
    parent.pinned = false;
    if (parent.stopRequested) {
        Free(item.index);
        return;
    }
    const RoutineHandle child(serial, item.childIndex, item.childGeneration);
    if (!IsRunning(child)) {
        work.push_back({item.index, item.generation});
        return;
    }
    parent.wait = Routine::Wait::Routine;
    parent.target = child;
    parent.waitingSince = phase;
    parent.waitFrame = frameNumber;
    slots[item.childIndex].waiters.push_back(item.index);
}

// ---- ending routines ----

// A routine ran to its end: those waiting on it since an earlier phase go on at once, in start order;
// the rest (already resumed in this phase) are picked up by the next frame.
void RoutineScheduler::Finish(std::uint32_t index) {
    QueueWaitersOf(index);
    Free(index);
}

void RoutineScheduler::QueueWaitersOf(std::uint32_t index) {
    const RoutineHandle self = HandleOf(index);
    std::vector<std::uint32_t> waiters = std::move(slots[index].waiters);
    slots[index].waiters.clear();
    std::erase_if(waiters, [&](std::uint32_t w) {
        const Slot& s = slots[w];
        return !s.live || s.stopRequested || s.pinned || s.wait != Routine::Wait::Routine ||
               s.target != self || s.waitingSince >= phase;
    });
    std::sort(waiters.begin(), waiters.end(),
              [&](std::uint32_t a, std::uint32_t b) { return slots[a].sequence > slots[b].sequence; });
    waiters.erase(std::unique(waiters.begin(), waiters.end()), waiters.end());
    for (std::uint32_t w : waiters) {
        slots[w].wait = Routine::Wait::None;
        work.push_back({w, slots[w].generation});
    }
}

// Releases the slot before destroying the frame: destructors of the routine's parameters may call back
// into the scheduler and must find it consistent.
void RoutineScheduler::Free(std::uint32_t index) {
    Slot& s = slots[index];
    Routine::Frame frame = std::exchange(s.frame, {});
    if (!s.stopRequested) --liveCount;
    s.live = false;
    s.pinned = false;
    s.stopRequested = false;
    s.wait = Routine::Wait::None;
    s.waiters.clear();
    if (++s.generation == 0) s.generation = 1;  // 0 marks the empty handle
    freeSlots.push_back(index);
    ++deadInOrder;
    frame.destroy();
}

void RoutineScheduler::ReportError(RoutineOwner owner, std::exception_ptr error) {
    const std::string message =
        "routine of owner " + std::to_string(owner) + " ended by an exception: " + DescribeException(error);
    Report(message);
}

void RoutineScheduler::Report(const std::string& message) {
    if (onError) {
        onError(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

// ---- phases ----

bool RoutineScheduler::RefuseNestedPhase() {
    if (!inPhase && runDepth == 0) return false;
    Report(
        "BeginFrame, ResumeFrame or ResumeEndOfFrame was called from inside a routine or a routine phase; "
        "call them only from the frame loop. The call was ignored.");
    return true;
}

void RoutineScheduler::BeginFrame() {
    if (RefuseNestedPhase()) return;
    explicitFrames = true;
    ++frameNumber;
    routinePhaseRan = false;
}

template <class IsDue>
void RoutineScheduler::Sweep(IsDue&& isDue) {
    inPhase = true;
    ++phase;
    struct PhaseEnd {
        RoutineScheduler& scheduler;
        ~PhaseEnd() {
            ++scheduler.phase;
            scheduler.inPhase = false;
        }
    } phaseEnd{*this};
    // Routines started during this pass are appended beyond `count`; they began waiting in this phase
    // anyway, so they would not be due.
    const std::size_t count = order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const OrderEntry entry = order[i];
        if (!IsLive(entry.index, entry.generation)) continue;
        Slot& s = slots[entry.index];
        if (s.stopRequested || s.pinned || s.waitingSince >= phase) continue;
        if (isDue(s)) Run(entry.index);
    }
}

void RoutineScheduler::ResumeFrame(float scaledDeltaTime) {
    if (RefuseNestedPhase()) return;
    if (routinePhaseRan) ++frameNumber;
    routinePhaseRan = true;
    Sweep([this, scaledDeltaTime](Slot& s) {
        if (s.waitFrame >= frameNumber) return false;
        switch (s.wait) {
            case Routine::Wait::NextFrame:
                return true;
            case Routine::Wait::Seconds:
                s.waited += scaledDeltaTime;
                return s.waited + kTimeTolerance >= s.seconds;
            case Routine::Wait::Routine:
                return s.target.scheduler == serial ? !IsRunning(s.target) : !IsRunningAnywhere(s.target);
            default:
                return false;
        }
    });
    if (deadInOrder > 0) CompactOrder();
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (RefuseNestedPhase()) return;
    Sweep([](const Slot& s) { return s.wait == Routine::Wait::EndOfFrame; });
    if (!explicitFrames) {
        ++frameNumber;
        routinePhaseRan = false;
    }
    if (deadInOrder > 0) CompactOrder();
}

void RoutineScheduler::CompactOrder() {
    std::erase_if(order, [this](const OrderEntry& e) { return !IsLive(e.index, e.generation); });
    deadInOrder = 0;
}

// ---- stopping ----

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots[handle.index];
    if (s.pinned) {
        // Its step is on the stack; its frame goes when that step suspends.
        s.stopRequested = true;
        --liveCount;
        return;
    }
    Free(handle.index);
}

void RoutineScheduler::StopOwner(RoutineOwner owner) {
    if (owner == 0) return;
    std::vector<RoutineHandle> doomed;
    for (const OrderEntry& e : order) {
        if (IsLive(e.index, e.generation) && slots[e.index].owner == owner)
            doomed.push_back(HandleOf(e.index));
    }
    for (RoutineHandle h : doomed) Stop(h);
}

void RoutineScheduler::StopAll() {
    std::vector<RoutineHandle> doomed;
    for (const OrderEntry& e : order) {
        if (IsLive(e.index, e.generation)) doomed.push_back(HandleOf(e.index));
    }
    for (RoutineHandle h : doomed) Stop(h);
}

}  // namespace spool
