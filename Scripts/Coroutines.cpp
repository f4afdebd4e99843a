/*
 * Keeps one runner component on an object that survives scene loads and forwards routines to it;
 * instance() builds a new holder whenever the stored reference is empty, so callers need no
 * set-up.
 */
#include "Scripts/Coroutines.h"

#include "platform/core/GameObject.h"

namespace spool {

Ref<Coroutines> Coroutines::m_instance;

Coroutines* Coroutines::instance() {
    if (Coroutines* runner = m_instance.get()) return runner;
    GameObject* holder = GameObject::Create("[Coroutine Manager]");
    m_instance = holder->AddComponent<Coroutines>();
    DontDestroyOnLoad(holder);
    return m_instance.get();
}

RoutineHandle Coroutines::StartRoutine(Routine routine) {
    return instance()->StartCoroutine(std::move(routine));
}

void Coroutines::StopRoutine(RoutineHandle routine) {
    instance()->StopCoroutine(routine);
}

}  // namespace spool
