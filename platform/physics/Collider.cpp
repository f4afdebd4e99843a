#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriggerContacts.h"
#include "platform/serialize/Fields.h"

namespace spool {

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

Collider::Collider() : creationIndex_(PhysicsWorld::Register(this)) {}

Collider::~Collider() {
    // A collider that never awoke leaves without telling anyone; its contacts (if any) go too.
    TriggerContacts::Forget(this);
    PhysicsWorld::Unregister(this);
}

bool Collider::Touch(const Collider& a, const Collider& b) {
    if (const OrientedBox* box = a.worldBox()) return b.OverlapsBox(*box);
    if (const OrientedBox* box = b.worldBox()) return a.OverlapsBox(*box);
    return false;
}

void Collider::describe(Fields& f) {
    f("isTrigger", isTrigger);
}

// Becoming active and enabled, or stopping being so, changes what queries see.
void Collider::OnEnable() {
    listening_ = true;
    PhysicsWorld::NoteShapeChanged();
}

// Disabling and deactivating end contacts at the next physics step, where the exit is seen.
void Collider::OnDisable() {
    listening_ = false;
    PhysicsWorld::NoteShapeChanged();
}

void Collider::OnDestroy() {
    // The collider is about to go: its overlaps end now, while it can still be named.
    listening_ = false;
    TriggerContacts::EndContactsOf(*this);
}

}  // namespace spool
