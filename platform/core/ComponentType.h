#pragma once
// Component lookups by type without a hierarchy walk: the answer to "is this component a T, and
// where is its T part" is worked out once per pair of dynamic type and T, then read from a table.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace spool {

class Component;

/// Dense ids of the dynamic types of components and cached casts to any static type. A cast
/// answers exactly as dynamic_cast does (a subobject offset is fixed for a given dynamic type),
/// but after the first time for a pair it costs two array reads. Main thread only, like scenes.
class ComponentType {
public:
    /// The id of the component's dynamic type, assigned the first time the type is seen.
    static int Of(const Component& component);

    /// The component as a T (a base or an interface it implements), or nullptr.
    template <class T>
    static T* Cast(Component* component) {
        if constexpr (std::is_base_of_v<T, Component>) {
            return component;
        } else {
            if (!component) return nullptr;
            const std::ptrdiff_t offset = OffsetTo<T>(component);
            if (offset == kNotA) return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
        }
    }
    template <class T>
    static const T* Cast(const Component* component) {
        return Cast<T>(const_cast<Component*>(component));
    }

private:
    static constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t kNotA = kUnknown + 1;

    template <class T>
    static std::ptrdiff_t OffsetTo(Component* component) {
        static std::vector<std::ptrdiff_t> offsets;  // by dynamic type id
        const auto id = static_cast<std::size_t>(Of(*component));
        if (id >= offsets.size()) offsets.resize(id + 1, kUnknown);
        std::ptrdiff_t& offset = offsets[id];
        if (offset == kUnknown) offset = Measure(component, dynamic_cast<T*>(component));
        return offset;
    }
    static std::ptrdiff_t Measure(const Component* component, const void* part) {
        if (!part) return kNotA;
        return static_cast<const char*>(part) - reinterpret_cast<const char*>(component);
    }
};

}  // namespace spool
