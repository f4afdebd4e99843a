/*
 * Connects a component to the running Runtime for enabling, routines and removal. Switching
 * records the new state first and calls OnEnable or OnDisable only for a registered component on
 * an active object. Routines are filed under the component's id key, which also serves to stop
 * them together.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/core/WorldChanges.h"
#include "platform/log/Log.h"

namespace spool {

Component::~Component() {
    Runtime* rt = Runtime::Current();
    if (rt && registered_) rt->Unregister(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }


void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    WorldChanges::NoteSwitch();
    if (!registered_ || !gameObject_->activeInHierarchy()) return;
    if (Runtime* rt = Runtime::Current(); on && rt) rt->Enabled();
    if (on && !enableCalled_) {
        // The flag is set before the callback, so if OnEnable switches the component off again,
        // the nested call sees the pair as open and runs OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    if (!rt || !registered_ || !gameObject_->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive!");
        return {};
    }
    return rt->routines().Start(id().Key(), std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (Runtime* rt = Runtime::Current()) rt->routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (Runtime* rt = Runtime::Current()) rt->routines().StopOwner(id().Key());
}

}  // namespace spool
