#pragma once
// The optional argument a control binding passes to its operation.
#include <string>
#include <variant>

#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Json.h"

namespace spool {

/// No argument, or one int, float, bool or string.
using ControlArgument = std::variant<std::monostate, int, float, bool, std::string>;

/// Written as null, a number, true/false or a string.
Json ToJson(const ControlArgument& argument);
/// Integers read as int, other numbers as float; the binding converts an int for a float operation.
void FromJson(const Json& json, ControlArgument& argument);
/// "no argument", "an integer", "a number", "true or false", "a string".
const char* ArgumentKindText(size_t variantIndex);

/// The argument is a field kind through the two functions above (a std::variant is not found
/// by argument-dependent lookup in this namespace, so the kind is spelled out).
template <>
struct FieldKind<ControlArgument> {
    static Json Write(const ControlArgument& v, WriteContext&) { return ToJson(v); }
    static void Read(const Json& j, ControlArgument& v, ReadContext& c) {
        try {
            FromJson(j, v);
        } catch (const FieldError& e) {
            c.Fail(e.what());
        }
    }
    static void Copy(ControlArgument& t, const ControlArgument& o, CopyContext&) { t = o; }
};

}  // namespace spool
