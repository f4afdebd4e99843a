/*
 * Checks a binding after loading and carries it out on demand. Both paths look the operation up by
 * the target's registered type and fit the argument to it, but Validate returns an error text
 * while Invoke logs and gives up.
 */
#include "platform/serialize/ControlBinding.h"

#include "platform/log/Log.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Controls.h"

namespace spool {

std::string ControlBinding::Validate() {
    Component* c = target.get();
    // A binding with neither target nor operation is valid and counts as unset.
    if (!c) return operation.empty() ? std::string() : "the binding to \"" + operation + "\" has no target";
    if (operation.empty()) return "call: the binding names no operation";
    const Controls::Operation* op = Controls::Find(*c, operation);
    if (!op) {
        auto typeName = ComponentTypes::NameOf(*c);
        return "call: " + std::string(typeName.empty() ? "the target's type" : typeName) +
               " has no control \"" + operation + "\"";
    }
    // Fits the stored argument itself, so an int 3 for a float operation stays 3.0f afterwards.
    auto misfit = Controls::FitArgument(*op, argument);
    return misfit.empty() ? misfit : "arg: " + misfit;
}

void ControlBinding::Invoke() const {
    Component* c = target.get();
    if (!c) {
        Log::Warning("Control binding to \"" + operation + "\": its target was removed");
        return;
    }
    const Controls::Operation* op = Controls::Find(*c, operation);
    if (!op) {
        Log::Warning("Control binding: no control \"" + operation + "\" on " +
                     std::string(ComponentTypes::NameOf(*c)));
        return;
    }
    // Invoke is const, so any conversion happens on a copy.
    ControlArgument given = argument;
    if (!Controls::FitArgument(*op, given).empty()) {
        Log::Warning("Control binding: " + Controls::FitArgument(*op, given));
        return;
    }
    // Copied because the operation may re-register itself, which overwrites the stored function.
    auto call = op->call;
    call(*c, given);
}

}  // namespace spool
