#pragma once
// The one field description of components and records. A component lists its serialised
// fields, with the names files use, in
//     void describe(Fields& f) override { f("length", length); f("target", target); }
// and that single list serves scene and prefab loading, Instantiate, saving and the state dump.
#include <string_view>

#include "platform/serialize/FieldRef.h"

namespace spool {

/// The visitor a describe function lists its fields to; what it does with them depends on the
/// use (read, write, copy). See FieldKind.h for the kinds of field.
class Fields {
public:
    virtual ~Fields() = default;

    /// Lists one field under the name files give it.
    template <class T>
    void operator()(std::string_view name, T& value) {
        Visit(name, FieldRef::To(value));
    }

protected:
    virtual void Visit(std::string_view name, FieldRef field) = 0;
};

}  // namespace spool
