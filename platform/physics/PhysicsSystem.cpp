/*
 * Hands every physics step to the trigger contacts, ignoring both arguments.
 */
#include "platform/physics/PhysicsSystem.h"

#include "platform/physics/TriggerContacts.h"

namespace spool {

void PhysicsSystem::OnPhysicsStep(Runtime&, float) {
    TriggerContacts::Step();
}

}  // namespace spool
