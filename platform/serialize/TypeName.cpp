/*
 * Demangles a C++ type name and cuts out every "spool::", including those inside template
 * arguments.
 */
#include "platform/serialize/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace spool {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const std::string prefix = "spool::";
    for (auto at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
        name.erase(at, prefix.size());
    return name;
}

}  // namespace spool
