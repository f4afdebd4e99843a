#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderTable.h"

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

/// Whether entries i and j of the table share a point (two mesh colliders never touch); the
/// table's world boxes are the colliders' own, so this is Collider::Touch without the calls.
bool Touch(const ColliderTable& table, std::size_t i, std::size_t j) {
    const OrientedBox* a = table.worldBox(i);
    const OrientedBox* b = table.worldBox(j);
    if (a) return b ? physics::Overlaps(*a, *b) : table.collider(j)->OverlapsBox(*a);
    if (b) return table.collider(i)->OverlapsBox(*b);
    return false;
}

std::vector<Contact> FindContacts() {
    // The queryable colliders and their world bounds come from the table, which is rebuilt
    // only when something moved; the trigger flags and objects are read afresh every step.
    const ColliderTable& table = ColliderTable::Current();
    const std::size_t n = table.size();
    thread_local std::vector<const GameObject*> objects;
    thread_local std::vector<unsigned char> trigger;
    thread_local std::vector<std::size_t> triggers;
    objects.resize(n);
    trigger.resize(n);
    triggers.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Collider* c = table.collider(i);
        objects[i] = c->gameObject();
        trigger[i] = c->isTrigger;
        if (c->isTrigger) triggers.push_back(i);
    }
    std::vector<Contact> found;
    for (std::size_t i : triggers) {
        table.ForEachSpanMeeting(i, [&](std::size_t j) {
            // Two triggers form one pair; test it once, from the older one.
            if ((trigger[j] && j < i) || objects[j] == objects[i]) return;
            if (Touch(table, i, j)) found.push_back(MakeContact(table.collider(i), table.collider(j)));
        });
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
