#pragma once
// Named operations of components that buttons and listener lists in scene files call.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/serialize/ControlArgument.h"

namespace spool {

/// The registry of controls: operations such as `LevelsController.NextLevel`, a void method of
/// a component without an argument or with one int, float, bool or string argument.
class Controls {
public:
    /// One registered operation.
    struct Operation {
        std::string typeName;
        std::string name;
        /// Index in ControlArgument of the argument it takes (0: none).
        size_t argumentKind = 0;
        /// Whether a component is of the operation's type.
        bool (*accepts)(const Component&) = nullptr;
        std::function<void(Component&, const ControlArgument&)> call;
    };

    /// Registers `typeName.operation` calling `method` (no argument).
    template <class T>
    static void Register(std::string typeName, std::string operation, void (T::*method)()) {
        Add({std::move(typeName), std::move(operation), 0, &Accepts<T>,
             [method](Component& c, const ControlArgument&) { (static_cast<T&>(c).*method)(); }});
    }
    /// Registers `typeName.operation` calling `method` with one int, float, bool or string.
    template <class T, class A>
    static void Register(std::string typeName, std::string operation, void (T::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<Plain, int> || std::is_same_v<Plain, float> ||
                          std::is_same_v<Plain, bool> || std::is_same_v<Plain, std::string>,
                      "a control takes no argument or one int, float, bool or std::string");
        constexpr size_t kind = std::is_same_v<Plain, int>     ? 1
                                : std::is_same_v<Plain, float> ? 2
                                : std::is_same_v<Plain, bool>  ? 3
                                                               : 4;
        Add({std::move(typeName), std::move(operation), kind, &Accepts<T>,
             [method](Component& c, const ControlArgument& a) {
                 (static_cast<T&>(c).*method)(std::get<Plain>(a));
             }});
    }
    static void Add(Operation operation);

    /// The operation `name` of the component's registered type, or nullptr.
    static const Operation* Find(const Component& target, std::string_view name);
    /// The operation `typeName.name`, or nullptr.
    static const Operation* Find(std::string_view typeName, std::string_view name);
    /// Checks that `argument` fits `operation`, turning an integer into a float where one is
    /// expected; returns an error text or empty.
    static std::string FitArgument(const Operation& operation, ControlArgument& argument);
    /// Calls `typeName.Operation` on the first active and enabled component of that type in the
    /// loaded scenes; returns an error text, empty when it was called.
    static std::string InvokeByName(std::string_view qualifiedName);

private:
    template <class T>
    static bool Accepts(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
};

}  // namespace spool
