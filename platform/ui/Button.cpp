#include "platform/ui/Button.h"
#include "platform/serialize/Fields.h"

#include "platform/core/GameObject.h"

namespace spool {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    // A listener may add listeners or switch the button off; call the list as it was.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& listener : listeners)
        if (listener) listener();
    return true;
}

void Button::describe(Fields& f) {
    f("interactable", interactable);
    f("onClick", onClick);
}

}  // namespace spool
