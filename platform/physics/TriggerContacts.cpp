#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace spool {
namespace {

struct Contact {
    std::uint64_t first = 0, second = 0;  // creation indices, first < second
    Ref<Collider> a, b;                   // a has index `first`
    bool operator<(const Contact& o) const { return first != o.first ? first < o.first : second < o.second; }
    bool SamePair(const Contact& o) const { return first == o.first && second == o.second; }
};

std::vector<Contact>& Current() {
    static std::vector<Contact> contacts;
    return contacts;
}

Contact MakeContact(Collider* x, Collider* y) {
    if (x->creationIndex() > y->creationIndex()) std::swap(x, y);
    return {x->creationIndex(), y->creationIndex(), Ref<Collider>(x), Ref<Collider>(y)};
}

struct Candidate {
    Bounds bounds;
    Collider* collider;
    const GameObject* object;
    bool trigger;
};

std::vector<Contact> FindContacts() {
    std::vector<Candidate> all;
    std::vector<size_t> triggers;
    for (Collider* c : PhysicsWorld::colliders()) {
        if (!c->isQueryable()) continue;
        if (c->isTrigger) triggers.push_back(all.size());
        all.push_back({c->bounds(), c, c->gameObject(), c->isTrigger});
    }
    std::vector<Contact> found;
    for (size_t i : triggers) {
        const Candidate& t = all[i];
        for (size_t j = 0; j < all.size(); ++j) {
            // The bounds test first: it rejects nearly every pair and reads only this array.
            if (j == i || !physics::BoundsOverlap(t.bounds, all[j].bounds)) continue;
            const Candidate& o = all[j];
            // Two triggers form one pair; test it once, from the older one.
            if ((o.trigger && j < i) || o.object == t.object) continue;
            if (Collider::Touch(*t.collider, *o.collider))
                found.push_back(MakeContact(t.collider, o.collider));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

/// Calls OnTriggerEnter or OnTriggerExit on every active and enabled component of `self`'s
/// object. The component list is copied first: a call may add or remove components.
void Notify(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
    Collider* s = self.get();
    if (!s || !other) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : s->gameObject()->components()) targets.emplace_back(c.get());
    for (const Ref<Component>& target : targets) {
        Component* c = target.get();
        Collider* o = other.get();
        if (!c || !o || !c->isActiveAndEnabled()) continue;
        if (enter)
            c->OnTriggerEnter(*o);
        else
            c->OnTriggerExit(*o);
    }
}

void NotifyPair(const Contact& contact, bool enter) {
    Notify(contact.a, contact.b, enter);
    Notify(contact.b, contact.a, enter);
}

}  // namespace

void TriggerContacts::Step() {
    std::vector<Contact> now = FindContacts();
    std::vector<Contact> ended, began;
    std::set_difference(Current().begin(), Current().end(), now.begin(), now.end(),
                        std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), Current().begin(), Current().end(),
                        std::back_inserter(began));
    // The new state is in place before anyone is told, so the calls may query or change it.
    Current() = std::move(now);
    for (const Contact& c : ended) NotifyPair(c, false);
    for (const Contact& c : began) NotifyPair(c, true);
}

void TriggerContacts::EndContactsOf(Collider& removed) {
    const std::uint64_t index = removed.creationIndex();
    std::vector<Contact> ended;
    auto& list = Current();
    for (auto it = list.begin(); it != list.end();) {
        if (it->first == index || it->second == index) {
            ended.push_back(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    const Ref<Collider> self(&removed);
    for (const Contact& c : ended) {
        const Ref<Collider>& survivor = c.first == index ? c.b : c.a;
        // A survivor inside the same removed subtree has already been switched off.
        if (survivor && survivor->listening()) Notify(survivor, self, false);
    }
}

void TriggerContacts::Forget(const Collider* collider) {
    const std::uint64_t index = collider->creationIndex();
    auto& list = Current();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Contact& c) { return c.first == index || c.second == index; }),
               list.end());
}

std::size_t TriggerContacts::contactCount() {
    return Current().size();
}

bool TriggerContacts::InContact(const Collider& a, const Collider& b) {
    const std::uint64_t lo = std::min(a.creationIndex(), b.creationIndex());
    const std::uint64_t hi = std::max(a.creationIndex(), b.creationIndex());
    return std::any_of(Current().begin(), Current().end(),
                       [&](const Contact& c) { return c.first == lo && c.second == hi; });
}

}  // namespace spool
