#pragma once
// A button's or listener list's binding to one named operation of a component.
#include <string>

#include "platform/core/Component.h"
#include "platform/serialize/ControlArgument.h"
#include "platform/serialize/Fields.h"

namespace spool {

/// Calls `operation` (a registered control of the target's type) on `target`. Written
/// `{"target": {"ref": N}, "call": "NextLevel"}`, with `"arg": value` for an operation that takes one.
struct ControlBinding {
    Ref<Component> target;
    std::string operation;
    ControlArgument argument;

    void describe(Fields& f) {
        f("target", target);
        f("call", operation);
        f("arg", argument);
    }
    /// After loading: the operation exists for the target's type and the argument fits it.
    std::string Validate();
    /// Calls the operation; a removed target or an unknown operation logs a warning and does nothing.
    void Invoke() const;
};

}  // namespace spool
