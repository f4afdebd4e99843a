#pragma once
// Readable names of C++ types for error messages.
#include <string>
#include <typeinfo>

namespace spool {

/// The demangled name of a type without the `spool::` prefixes ("Mesh", "LineColor").
std::string TypeName(const std::type_info& type);

}  // namespace spool
