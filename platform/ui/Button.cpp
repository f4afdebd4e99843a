#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace spool {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // A binding may add bindings or switch the button off; call the list as it was.
    const std::vector<Listener> listeners = onClick;
    for (const Listener& listener : listeners)
        if (listener) listener();
    return true;
}

void Button::describe(Fields&) {}

}  // namespace spool
