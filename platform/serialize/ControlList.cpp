/*
 * Runs the listed bindings one after another from a local copy.
 */
#include "platform/serialize/ControlList.h"

namespace spool {

void ControlList::Invoke() const {
    const std::vector<ControlBinding> due = bindings;
    for (const auto& binding : due) binding.Invoke();
}

}  // namespace spool
