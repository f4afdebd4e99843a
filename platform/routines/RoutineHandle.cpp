/*
 * Asks the scheduler registry, so a handle outliving its scheduler reads false.
 */
#include "platform/routines/RoutineHandle.h"

#include "platform/routines/RoutineScheduler.h"

namespace spool {

bool RoutineHandle::IsRunning() const {
    return RoutineScheduler::IsRunningAnywhere(*this);
}

}  // namespace spool
