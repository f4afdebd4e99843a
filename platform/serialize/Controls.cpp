/*
 * Holds the process-wide table of operations and finds, checks and calls them. Registration
 * templates end in Add, which stores a type-erased call; bindings then use Find and FitArgument
 * before calling it. The mutex guards the table during Add and Find, but is released before an
 * operation runs, so an operation may itself use the registry.
 */
#include "platform/serialize/Controls.h"

#include <deque>
#include <mutex>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/serialize/ComponentTypes.h"

namespace spool {
namespace {

struct Registry {
    std::mutex mutex;
    std::deque<Controls::Operation> operations;  // a deque keeps found operations where they are
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void Controls::Add(Operation operation) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& known : r.operations)
        if (known.typeName == operation.typeName && known.name == operation.name) {
            // Registering the same pair again replaces the entry in place, so pointers from Find
            // now show the new operation.
            known = std::move(operation);
            return;
        }
    r.operations.push_back(std::move(operation));
}

const Controls::Operation* Controls::Find(std::string_view typeName, std::string_view name) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The returned pointer outlives the lock because entries are not erased and push_back on a
    // deque leaves existing elements where they are.
    for (auto& op : r.operations)
        if (op.typeName == typeName && op.name == name) return &op;
    return nullptr;
}

// Searches under the target's own registered name, so an operation registered under a base type's
// name is not found here.
const Controls::Operation* Controls::Find(const Component& target, std::string_view name) {
    auto typeName = ComponentTypes::NameOf(target);
    return typeName.empty() ? nullptr : Find(typeName, name);
}

std::string Controls::FitArgument(const Operation& operation, ControlArgument& argument) {
    // Only int to float is converted; a float given for an int is a misfit.
    if (operation.argumentKind == 2 && argument.index() == 1) argument = float(std::get<int>(argument));
    if (argument.index() == operation.argumentKind) return {};
    return operation.typeName + "." + operation.name + " takes " + ArgumentKindText(operation.argumentKind) +
           ", the binding gives " + ArgumentKindText(argument.index());
}

std::string Controls::InvokeByName(std::string_view qualifiedName) {
    const std::string name(qualifiedName);
    // The last dot splits the name: "LevelsController.NextLevel" gives "LevelsController" and
    // "NextLevel".
    auto dot = qualifiedName.rfind('.');
    if (dot == std::string_view::npos)
        return std::string("\"").append(name).append("\" is not a control name; write Type.Operation");
    auto typeName = qualifiedName.substr(0, dot);
    const Operation* op = Find(typeName, qualifiedName.substr(dot + 1));
    if (!op) return "no control named \"" + std::string(qualifiedName) + "\"";
    if (op->argumentKind != 0)
        return std::string(qualifiedName) + " takes " + ArgumentKindText(op->argumentKind);
    // Accepts uses dynamic_cast, so a component derived from the operation's type can also be
    // chosen.
    for (Component* c : FindObjectsOfType<Component>()) {
        if (!c->isActiveAndEnabled() || !op->accepts(*c)) continue;
        // Copied first: the call may register or remove controls.
        auto call = op->call;
        call(*c, ControlArgument{});
        return {};
    }
    return "no active " + std::string(typeName) + " in the loaded scenes for " + std::string(qualifiedName);
}

}  // namespace spool
