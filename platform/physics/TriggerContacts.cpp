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

/// The queryable colliders of one step with their world bounds laid out column by column, so
/// that the trigger-against-everything bounds test runs as one straight loop over floats.
struct Candidates {
    std::vector<Collider*> colliders;
    std::vector<const GameObject*> objects;
    std::vector<bool> trigger;
    std::vector<std::size_t> triggers;
    std::vector<float> lo[3], hi[3];

    void Add(Collider* c) {
        const Bounds b = c->bounds();
        if (c->isTrigger) triggers.push_back(colliders.size());
        colliders.push_back(c);
        objects.push_back(c->gameObject());
        trigger.push_back(c->isTrigger);
        for (int k = 0; k < 3; ++k) {
            lo[k].push_back(b.center[k] - b.extents[k]);
            hi[k].push_back(b.center[k] + b.extents[k]);
        }
    }

    /// Marks every candidate whose bounds meet candidate i's.
    void MarkBoundsMeeting(std::size_t i, std::vector<unsigned char>& marks) const {
        const std::size_t n = colliders.size();
        marks.resize(n);
        const float tlx = lo[0][i], tly = lo[1][i], tlz = lo[2][i];
        const float thx = hi[0][i], thy = hi[1][i], thz = hi[2][i];
        const float *lx = lo[0].data(), *ly = lo[1].data(), *lz = lo[2].data();
        const float *hx = hi[0].data(), *hy = hi[1].data(), *hz = hi[2].data();
        for (std::size_t j = 0; j < n; ++j)
            marks[j] = (lx[j] <= thx) & (hx[j] >= tlx) & (ly[j] <= thy) & (hy[j] >= tly) & (lz[j] <= thz) &
                       (hz[j] >= tlz);
    }
};

std::vector<Contact> FindContacts() {
    Candidates all;
    for (Collider* c : PhysicsWorld::colliders())
        if (c->isQueryable()) all.Add(c);
    std::vector<Contact> found;
    std::vector<unsigned char> marks;
    for (std::size_t i : all.triggers) {
        all.MarkBoundsMeeting(i, marks);
        for (std::size_t j = 0; j < marks.size(); ++j) {
            if (!marks[j] || j == i) continue;
            // Two triggers form one pair; test it once, from the older one.
            if ((all.trigger[j] && j < i) || all.objects[j] == all.objects[i]) continue;
            Collider* t = all.colliders[i];
            Collider* o = all.colliders[j];
            if (Collider::Touch(*t, *o)) found.push_back(MakeContact(t, o));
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
