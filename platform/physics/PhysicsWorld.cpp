#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace spool {
namespace {

struct Registry {
    std::vector<Collider*> colliders;
    std::uint64_t nextIndex = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

std::uint64_t PhysicsWorld::Register(Collider* collider) {
    Registry& r = TheRegistry();
    r.colliders.push_back(collider);
    return r.nextIndex++;
}

void PhysicsWorld::Unregister(Collider* collider) {
    auto& list = TheRegistry().colliders;
    // Newer colliders leave more often (effects, copies), so search from the back.
    auto it = std::find(list.rbegin(), list.rend(), collider);
    if (it != list.rend()) list.erase(std::next(it).base());
}

const std::vector<Collider*>& PhysicsWorld::colliders() {
    return TheRegistry().colliders;
}

}  // namespace spool
