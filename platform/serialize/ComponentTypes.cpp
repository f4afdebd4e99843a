/*
 * Keeps a process-wide table linking component types, their names and a factory for each name. Add
 * fills both maps together, NameOf goes from type to name, Create from name to a new object, and
 * CreateLike chains the two. One mutex guards both maps.
 */
#include "platform/serialize/ComponentTypes.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/log/Log.h"

namespace spool {
namespace {

struct Entry {
    std::string name;
    std::type_index type;
    ComponentTypes::Factory factory;
};

struct Registry {
    std::mutex mutex;
    // The transparent comparator lets Create search by string_view without building a string.
    std::map<std::string, Entry, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> byType;
};

Registry& TheRegistry() {
    // Built on first use, so Add can run even during static initialization.
    static Registry registry;
    return registry;
}

}  // namespace

void ComponentTypes::Add(std::string name, std::type_index type, Factory factory) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto named = r.byName.find(name);
    // Repeating the same pair is silent and keeps the first factory.
    if (named != r.byName.end()) {
        if (named->second.type != type)
            Log::Error("ComponentTypes: \"" + name +
                       "\" is already the name of another type; pick another name");
        return;
    }
    // One name per type: after "A" is added for a type, adding "B" for it logs an error and
    // changes nothing.
    auto typed = r.byType.find(type);
    if (typed != r.byType.end()) {
        Log::Error("ComponentTypes: the type registered as \"" + typed->second + "\" cannot also be \"" +
                   name + "\"");
        return;
    }
    r.byType.emplace(type, name);
    r.byName.emplace(name, Entry{name, type, std::move(factory)});
}

std::string_view ComponentTypes::NameOf(const Component& component) {
    return NameOf(typeid(component));
}

std::string_view ComponentTypes::NameOf(std::type_index type) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    // Names are never removed, so the view stays valid after the lock is released.
    return it == r.byType.end() ? std::string_view() : std::string_view(it->second);
}

std::unique_ptr<Component> ComponentTypes::Create(std::string_view name) {
    Factory factory;
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.byName.find(name);
        if (it == r.byName.end()) return nullptr;
        // Copied so that it runs unlocked: a factory calling back into this class would otherwise
        // lock the non-recursive mutex twice.
        factory = it->second.factory;
    }
    return factory();
}

std::unique_ptr<Component> ComponentTypes::CreateLike(const Component& original) {
    auto name = NameOf(original);
    // An unregistered type has an empty name and gives null.
    return name.empty() ? nullptr : Create(name);
}

std::vector<std::string> ComponentTypes::Names() {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    // Map order makes the result sorted by name.
    for (auto& [name, entry] : r.byName) out.push_back(name);
    return out;
}

}  // namespace spool
