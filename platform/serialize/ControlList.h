#pragma once
// A listener list: control bindings called in the order they are listed.
#include <vector>

#include "platform/serialize/ControlBinding.h"

namespace spool {

/// The bindings of a button or event; written as a JSON array of bindings.
struct ControlList {
    std::vector<ControlBinding> bindings;

    /// Calls every binding in order. The list is copied first, so a binding that changes the
    /// list (or removes its owner) does not disturb the calls already due.
    void Invoke() const;
};

/// A control list is a field kind of its own, written as the plain array of its bindings.
template <>
struct FieldKind<ControlList> {
    static Json Write(const ControlList& v, WriteContext& c) {
        return FieldKind<std::vector<ControlBinding>>::Write(v.bindings, c);
    }
    static void Read(const Json& j, ControlList& v, ReadContext& c) {
        FieldKind<std::vector<ControlBinding>>::Read(j, v.bindings, c);
    }
    static void Copy(ControlList& t, const ControlList& o, CopyContext& c) {
        FieldKind<std::vector<ControlBinding>>::Copy(t.bindings, o.bindings, c);
    }
};

}  // namespace spool
