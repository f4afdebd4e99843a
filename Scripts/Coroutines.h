#pragma once
// A routine runner that lives across scene loads.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace spool {

/// Global runner for routines that must outlive a scene. The game's own code does not use it.
class Coroutines : public Component {
public:
    static Ref<Coroutines> m_instance;  ///< the runner once made

    /// The runner: made on first use on a kept object named "[Coroutine Manager]".
    static Coroutines* instance();
    /// Starts `routine` on the runner; its first step runs at once.
    static RoutineHandle StartRoutine(Routine routine);
    /// Stops a routine started on the runner.
    static void StopRoutine(RoutineHandle routine);
};

}  // namespace spool
