#pragma once
// Names of enumeration values as they appear in files.
#include <span>
#include <string_view>
#include <type_traits>

namespace spool {

/// One value of an enumeration and its name in files. An enumeration becomes a field kind once
/// a function `std::span<const EnumName<E>> EnumNames(E)` is visible beside it (found by ADL).
template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

/// An enumeration whose values have names for files.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

}  // namespace spool
