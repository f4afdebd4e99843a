#pragma once
// A described field seen without its type: its address and the operations of its kind.
#include <typeinfo>

#include "platform/serialize/FieldKind.h"

namespace spool {

/// The operations of one field kind, reached without knowing the type.
struct FieldOps {
    Json (*write)(const void* value, WriteContext& context);
    void (*read)(const Json& json, void* value, ReadContext& context);
    void (*copy)(void* target, const void* original, CopyContext& context);
    const std::type_info* type;
};

template <class T>
inline constexpr FieldOps kFieldOpsOf = {
    [](const void* value, WriteContext& context) -> Json {
        return FieldKind<T>::Write(*static_cast<const T*>(value), context);
    },
    [](const Json& json, void* value, ReadContext& context) {
        FieldKind<T>::Read(json, *static_cast<T*>(value), context);
    },
    [](void* target, const void* original, CopyContext& context) {
        FieldKind<T>::Copy(*static_cast<T*>(target), *static_cast<const T*>(original), context);
    },
    &typeid(T),
};

/// One described field: where it lives and how to handle it. Valid while its owner lives.
struct FieldRef {
    void* value = nullptr;
    const FieldOps* ops = nullptr;

    template <class T>
    static FieldRef To(T& value) {
        return {&value, &kFieldOpsOf<T>};
    }
};

}  // namespace spool
