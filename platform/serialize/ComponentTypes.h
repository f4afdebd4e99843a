#pragma once
// The registry of component types that files, copies and saves can name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"

namespace spool {

/// Component types by the name files use ("LevelsController"). A type must be registered
/// before a file names it or Instantiate copies it. Transform is built in: files give it as the
/// object's "position", "euler" and "scale" and it never appears among "components".
class ComponentTypes {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    /// Registers T under `name`; registering the same pair again does nothing.
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                      "a registered component type derives from Component and has a default constructor");
        Add(std::move(name), typeid(T), [] { return Component::Make<T>(); });
    }
    /// Registers a type by its runtime type and factory (for generated registrations).
    static void Add(std::string name, std::type_index type, Factory factory);
    /// The registered name of the component's type, or empty when it is not registered.
    static std::string_view NameOf(const Component& component);
    /// The registered name of a type, or empty.
    static std::string_view NameOf(std::type_index type);
    /// A new component of the named type, or nullptr when no type has that name.
    static std::unique_ptr<Component> Create(std::string_view name);
    /// A new component of the same type as `original`, or nullptr when it is not registered.
    static std::unique_ptr<Component> CreateLike(const Component& original);
    /// Every registered name, sorted (for error messages and tools).
    static std::vector<std::string> Names();
};

}  // namespace spool
