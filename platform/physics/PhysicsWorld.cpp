/*
 * Keeps one process-wide list of collider pointers, plus counters that callers can compare with an
 * earlier reading to notice changes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace spool {
namespace {

struct Registry {
    std::vector<Collider*> colliders;
    // Never reused after a removal, so a larger index means a later registration.
    std::uint64_t nextIndex = 1;
    std::uint64_t version = 0;
    std::uint64_t shapeChanges = 0;
};

Registry& TheRegistry() {
    // Built on first call, so it is ready even during static initialisation.
    static Registry registry;
    return registry;
}

}  // namespace

std::uint64_t PhysicsWorld::Register(Collider* collider) {
    Registry& r = TheRegistry();
    r.colliders.push_back(collider);
    ++r.version;
    return r.nextIndex++;
}

void PhysicsWorld::Unregister(Collider* collider) {
    Registry& r = TheRegistry();
    auto& list = r.colliders;
    // Newer colliders leave more often (effects, copies), so search from the back.
    auto it = std::find(list.rbegin(), list.rend(), collider);
    if (it == list.rend()) return;
    // base() points one past the reverse iterator's element, hence the extra step; erase keeps the
    // rest in creation order.
    list.erase(std::next(it).base());
    ++r.version;
}

const std::vector<Collider*>& PhysicsWorld::colliders() {
    return TheRegistry().colliders;
}

std::uint64_t PhysicsWorld::version() {
    return TheRegistry().version;
}

std::uint64_t PhysicsWorld::shapeChanges() {
    return TheRegistry().shapeChanges;
}

void PhysicsWorld::NoteShapeChanged() {
    ++TheRegistry().shapeChanges;
}

}  // namespace spool
