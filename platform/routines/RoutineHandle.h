#pragma once

#include <cstdint>

namespace spool {

class RoutineScheduler;

/// A weak, copyable reference to a started routine: {index, generation} in its scheduler. Empty by default;
/// once the routine ends (or its scheduler is gone) it reads as not running, and a later routine reusing the
/// same index never answers to it.
class RoutineHandle {
public:
    /// An empty handle, referring to no routine.
    RoutineHandle() = default;

    /// True while the routine is alive: started, not finished, not stopped. Main thread only.
    bool IsRunning() const;

    /// True when the handle was ever given a routine (whether or not that routine still runs).
    explicit operator bool() const { return generation != 0; }

    /// Two handles are equal when they refer to the same start of the same routine.
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(std::uint32_t scheduler, std::uint32_t index, std::uint32_t generation)
        : scheduler(scheduler), index(index), generation(generation) {}

    std::uint32_t scheduler = 0;   // serial number of the scheduler that ran it; 0 for none
    std::uint32_t index = 0;       // slot in that scheduler
    std::uint32_t generation = 0;  // slot generation at start; 0 marks the empty handle
};

}  // namespace spool
