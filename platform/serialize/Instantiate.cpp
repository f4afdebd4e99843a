/*
 * Duplicates a GameObject tree in memory and, for the Instantiate overloads, hands the result to a
 * parent or to the active scene. TreeCopier builds detached objects while recording which copy
 * stands for which original; the CopyContext made from that record then accompanies the copying of
 * described fields. Poses are set while the tree is still detached, because Join gives up
 * ownership of it and is the last step.
 */
#include "platform/serialize/Instantiate.h"

#include <unordered_map>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/FieldCollector.h"

namespace spool {
namespace {

/// Builds the copy in two passes: the tree with its components (so every target exists), then
/// the fields (so references can be remapped).
class TreeCopier {
public:
    std::unique_ptr<GameObject> Copy(const GameObject& original) {
        auto root = CopyTree(original);
        CopyContext context(copies_);
        for (auto& [from, to] : pairs_) CopyFields(*from, *to, context);
        return root;
    }

private:
    std::unique_ptr<GameObject> CopyTree(const GameObject& original) {
        auto copy = GameObject::CreateDetached(original.name);
        copy->tag = original.tag;
        copy->layer = original.layer;
        copy->SetActive(original.activeSelf());
        const Transform& from = *original.transform();
        Transform& to = *copy->transform();
        to.SetLocalPosition(from.localPosition());
        to.SetLocalRotation(from.localRotation());
        to.SetLocalScale(from.localScale());
        copies_.emplace(&original, copy.get());
        // The transform is recorded here because the component loop below skips it.
        copies_.emplace(&from, &to);
        for (auto& c : original.components()) {
            // The new object already has its own transform, with the pose set above, so a second
            // one must not be made.
            if (c.get() == &from) continue;
            auto made = ComponentTypes::CreateLike(*c);
            if (!made) {
                const Component& unregistered = *c;
                Log::Error("Instantiate: " + from.Path() + " has a component of the unregistered type " +
                           TypeName(typeid(unregistered)) +
                           "; it is left out of the copy (register it with ComponentTypes)");
                // A component skipped here enters neither table, so the field pass never visits
                // it.
                continue;
            }
            made->SetEnabled(c->enabled());
            Component* added = copy->AddComponent(std::move(made));
            copies_.emplace(c.get(), added);
            pairs_.emplace_back(c.get(), added);
        }
        for (auto& child : original.children()) copy->AddChild(CopyTree(*child));
        return copy;
    }

    // Lists the fields of both components and matches them by position, not by name: the third
    // field described by one goes to the third of the other. A describe function must therefore
    // keep a fixed order.
    void CopyFields(Component& from, Component& to, CopyContext& context) {
        FieldCollector collectFrom(fromFields_), collectTo(toFields_);
        from.describe(collectFrom);
        to.describe(collectTo);
        if (fromFields_.size() != toFields_.size()) {
            Log::Error("Instantiate: " + std::string(ComponentTypes::NameOf(from)) +
                       " described different fields on the original and on the copy; describe must list the "
                       "same fields every time");
            // With unequal counts the positions can't be paired, so none of this component's
            // fields are copied.
            return;
        }
        for (size_t i = 0; i < fromFields_.size(); ++i) {
            const FieldRef& a = fromFields_[i].field;
            const FieldRef& b = toFields_[i].field;
            // Each type has one FieldOps object, so equal pointers mean equal types. The copy
            // operation casts both addresses to that type, which makes this test its precondition;
            // an unequal pair is skipped.
            if (a.ops == b.ops) a.ops->copy(b.value, a.value, context);
        }
    }

    std::unordered_map<const Object*, Object*> copies_;
    std::vector<std::pair<Component*, Component*>> pairs_;
    std::vector<FieldCollector::Entry> fromFields_, toFields_;
};

// Takes over the copy and returns a plain pointer to it. A parent needs no Runtime; with neither,
// the copy is destroyed on return and the caller gets null.
GameObject* Join(std::unique_ptr<GameObject> copy, Transform* parent) {
    if (parent) return parent->gameObject()->AddChild(std::move(copy));
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::Error("Instantiate: there is no running Runtime to hold the copy of \"" + copy->name + "\"");
        return nullptr;
    }
    return runtime->activeScene().AddRoot(std::move(copy));
}

}  // namespace

std::unique_ptr<GameObject> CopyDetached(const GameObject& original) {
    return TreeCopier().Copy(original);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    auto copy = CopyDetached(original);
    // Only position and rotation are replaced below; the local scale stays the one copied from the
    // original.
    Transform& t = *copy->transform();
    if (parent) {
        // The copy is placed before it joins, so its Awake already sees the final pose.
        t.SetLocalPosition(parent->InverseTransformPoint(position));
        // A world rotation is the parent's times the local one, so the parent's is divided out. If
        // both are 90 degrees about y, the local rotation is the identity. Normalizing removes
        // rounding error.
        t.SetLocalRotation(glm::normalize(glm::inverse(parent->rotation()) * rotation));
    } else {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
    }
    return Join(std::move(copy), parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Join(CopyDetached(original), parent);
}

}  // namespace spool
