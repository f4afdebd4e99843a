#include "platform/core/Object.h"

#include <vector>

namespace spool {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: index 0 means "none"
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Registry& registry() {
    // Never destroyed: objects owned by other statics (templates held by the asset library)
    // may outlive every function-local static of this file.
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    Slot& s = r.slots[index];
    s.object = this;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // generation 0 never names a live object
    id_ = {index, s.generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    Slot& s = r.slots[id_.index];
    s.object = nullptr;
    ++s.generation;  // every Ref to this object now reads empty
    r.free.push_back(id_.index);
    --r.live;
}

bool Object::IsAlive(ObjectId id) {
    const Registry& r = registry();
    return id.index != 0 && id.index < r.slots.size() && r.slots[id.index].generation == id.generation &&
           r.slots[id.index].object != nullptr;
}

Object* Object::Resolve(ObjectId id) { return IsAlive(id) ? registry().slots[id.index].object : nullptr; }

std::size_t Object::LiveCount() { return registry().live; }

}  // namespace spool
