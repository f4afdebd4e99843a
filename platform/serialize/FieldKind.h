#pragma once
// How each kind of field is read from JSON, written to JSON and copied by Instantiate.
//
// Kinds: bool, integers, floats, std::string, enumerations with names (EnumName.h), value
// types with ToJson/FromJson (JsonValues.h: vectors, quaternions, colours; curves and others
// plug in the same way), std::vector and std::array of any kind, records (plain structs with
// `void describe(Fields&)`, optionally `std::string Validate()` checked after loading),
// references Ref<GameObject> / Ref<Transform> / Ref<AnyComponent>, and assets by name
// (std::shared_ptr<T>, T derived from Asset).
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ContentError.h"
#include "platform/serialize/CopyContext.h"
#include "platform/serialize/EnumName.h"
#include "platform/serialize/FieldError.h"
#include "platform/serialize/JsonParse.h"
#include "platform/serialize/JsonValues.h"
#include "platform/serialize/ReadContext.h"
#include "platform/serialize/TypeName.h"
#include "platform/serialize/WriteContext.h"

namespace spool {

class Fields;

/// A value type with its own JSON form: `Json ToJson(const T&)` and `void FromJson(const Json&, T&)`.
template <class T>
concept JsonCodec = requires(const T& value, T& target, const Json& json) {
    { ToJson(value) } -> std::convertible_to<Json>;
    FromJson(json, target);
};

/// A plain struct that lists its fields like a component does.
template <class T>
concept DescribedRecord = !std::is_base_of_v<Object, T> && requires(T & record, Fields& fields) {
    record.describe(fields);
};

/// A record that checks itself once the whole file (with its references) is loaded.
template <class T>
concept ValidatedRecord = requires(T& record) {
    { record.Validate() } -> std::convertible_to<std::string>;
};

namespace field_detail {

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class E, size_t N>
struct IsArray<std::array<E, N>> : std::true_type {};
template <class T>
struct IsAsset : std::false_type {};
template <class U>
requires std::is_base_of_v<Asset, U>
struct IsAsset<std::shared_ptr<U>> : std::true_type {
};

/// Values copied by plain assignment (they hold no references to remap).
template <class T>
concept PlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    JsonCodec<T> || IsAsset<T>::value;

/// Vectors and arrays of plain values (copied whole; also sidesteps std::vector<bool>'s proxies).
template <class T>
concept PlainSequence = (IsVector<T>::value || IsArray<T>::value) && PlainValue<typename T::value_type>;

using DescribeFn = void (*)(void* record, Fields& fields);
/// Fields of a record as a JSON object; fields equal to those of `defaults` are left out.
Json WriteRecord(void* record, void* defaults, DescribeFn describe, WriteContext& context);
/// Reads a record from a JSON object; a key that names no field is an error.
void ReadRecord(const Json& json, void* record, DescribeFn describe, const std::string& typeLabel,
                ReadContext& context);
/// Copies a record field by field.
void CopyRecord(void* target, void* original, DescribeFn describe, CopyContext& context);

long long ReadInteger(const Json& json, long long lowest, long long highest, ReadContext& context);
bool ReadBool(const Json& json, ReadContext& context);
std::string ReadString(const Json& json, ReadContext& context);
float ReadNumber(const Json& json, ReadContext& context);
/// The path step of element i: "[i]".
std::string IndexStep(size_t i);
/// The id of `{"ref": N}`, or nullopt for null.
std::optional<int> ReadRefId(const Json& json, ReadContext& context);
/// The registered name of a component type, else its C++ name.
std::string ComponentTypeLabel(const std::type_info& type);
/// "the object "Reel"", "a Line on "Level/Line 1"".
std::string DescribeTarget(Object* target);
/// Reads a named value; throws naming every allowed name.
template <class E>
E ReadEnum(const Json& json, ReadContext& context) {
    auto names = EnumNames(E{});
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        for (const auto& n : names)
            if (n.name == text) return n.value;
    }
    std::string allowed;
    for (const auto& n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n.name);
    context.Fail("expected a " + TypeName(typeid(E)) + " (one of " + allowed + "), got " + JsonText(json));
}
template <class E>
Json WriteEnum(E value) {
    for (const auto& n : EnumNames(E{}))
        if (n.value == value) return std::string(n.name);
    // A value without a name is written as its number, which reading then reports.
    return static_cast<long long>(value);
}

/// Stores a loaded target in a Ref<U>, refusing targets of the wrong kind.
template <class U>
std::string AssignRef(void* slot, Object* target) {
    auto& ref = *static_cast<Ref<U>*>(slot);
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        // An object's id also stands for its Transform, which files never list as a component.
        if constexpr (std::is_same_v<U, GameObject>) {
            ref = Ref<U>(object);
            return {};
        } else if constexpr (std::is_base_of_v<U, Transform>) {
            ref = Ref<U>(object->transform());
            return {};
        }
    }
    if constexpr (std::is_same_v<U, GameObject> || std::is_same_v<U, Transform>) {
        return "expected the id of an object, got the id of " + DescribeTarget(target);
    } else {
        U* component = dynamic_cast<U*>(target);
        if (!component) {
            std::string wanted =
                std::is_same_v<U, Component> ? "a component" : "a " + ComponentTypeLabel(typeid(U));
            return "expected the id of " + wanted + ", got the id of " + DescribeTarget(target);
        }
        ref = Ref<U>(component);
        return {};
    }
}

}  // namespace field_detail

/// Reading, writing and copying of one kind of field.
template <class T>
struct FieldKind {
    static_assert(!std::is_const_v<T>, "describe fields that can be assigned (not const)");

    static Json Write(const T& value, WriteContext& context) {
        using namespace field_detail;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
            return value;
        } else if constexpr (NamedEnum<T>) {
            return WriteEnum(value);
        } else if constexpr (std::is_integral_v<T>) {
            return value;
        } else if constexpr (std::is_floating_point_v<T>) {
            return FloatJson(float(value));
        } else if constexpr (IsRef<T>::value) {
            if (auto* target = value.get()) return context.refs->Write(*target);
            return nullptr;
        } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
            Json out = Json::array();
            for (const auto& element : value)
                out.push_back(FieldKind<std::decay_t<decltype(element)>>::Write(element, context));
            return out;
        } else if constexpr (IsAsset<T>::value) {
            if (value) return value->name;
            return nullptr;
        } else if constexpr (JsonCodec<T>) {
            return ToJson(value);
        } else if constexpr (DescribedRecord<T>) {
            auto& record = const_cast<T&>(value);  // describe is not const; writing does not change it
            if constexpr (std::is_default_constructible_v<T>) {
                T defaults{};
                return WriteRecord(&record, context.omitDefaults ? &defaults : nullptr, &Describe, context);
            } else {
                return WriteRecord(&record, nullptr, &Describe, context);
            }
        } else {
            static_assert(sizeof(T) == 0,
                          "not a field kind: give the type `void describe(Fields&)`, or ToJson/FromJson, "
                          "or EnumNames for an enumeration");
        }
    }

    static void Read(const Json& json, T& value, ReadContext& context) {
        using namespace field_detail;
        if constexpr (std::is_same_v<T, bool>) {
            value = ReadBool(json, context);
        } else if constexpr (std::is_same_v<T, std::string>) {
            value = ReadString(json, context);
        } else if constexpr (NamedEnum<T>) {
            value = ReadEnum<T>(json, context);
        } else if constexpr (std::is_integral_v<T>) {
            static_assert(sizeof(T) < sizeof(long long) || std::is_signed_v<T>,
                          "64-bit unsigned fields are not supported");
            value =
                T(ReadInteger(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), context));
        } else if constexpr (std::is_floating_point_v<T>) {
            value = T(ReadNumber(json, context));
        } else if constexpr (IsRef<T>::value) {
            ReadRef(json, value, context);
        } else if constexpr (IsVector<T>::value) {
            ReadVector(json, value, context);
        } else if constexpr (IsArray<T>::value) {
            ReadArray(json, value, context);
        } else if constexpr (IsAsset<T>::value) {
            ReadAsset(json, value, context);
        } else if constexpr (JsonCodec<T>) {
            try {
                FromJson(json, value);
            } catch (const FieldError& e) {
                context.Fail(e.what());
            } catch (const nlohmann::json::exception& e) {
                context.Fail(e.what());
            } catch (const ContentError&) {
                throw;
            } catch (const std::exception& e) {
                context.Fail(std::string("unreadable value (") + e.what() + ")");
            }
        } else if constexpr (DescribedRecord<T>) {
            ReadRecord(json, &value, &Describe, TypeName(typeid(T)), context);
            if constexpr (ValidatedRecord<T>)
                context.checks.push_back({context.path, [&value] { return value.Validate(); }});
        } else {
            static_assert(sizeof(T) == 0, "not a field kind");
        }
    }

    static void Copy(T& target, const T& original, CopyContext& context) {
        using namespace field_detail;
        if constexpr (PlainValue<T>) {
            target = original;
        } else if constexpr (IsRef<T>::value) {
            using U = std::remove_pointer_t<decltype(original.get())>;
            U* was = original.get();
            target = was ? T(static_cast<U*>(context.Remap(was))) : T();
        } else if constexpr (PlainSequence<T>) {
            target = original;
        } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
            if constexpr (IsVector<T>::value) target.resize(original.size());
            for (size_t i = 0; i < original.size(); ++i)
                FieldKind<typename T::value_type>::Copy(target[i], original[i], context);
        } else if constexpr (DescribedRecord<T>) {
            CopyRecord(&target, const_cast<T*>(&original), &Describe, context);
        } else {
            static_assert(sizeof(T) == 0, "not a field kind");
        }
    }

private:
    static void Describe(void* record, Fields& fields) requires DescribedRecord<T> {
        static_cast<T*>(record)->describe(fields);
    }

    static void ReadRef(const Json& json, T& value, ReadContext& context) {
        using U = std::remove_pointer_t<decltype(value.get())>;
        auto id = field_detail::ReadRefId(json, context);
        value = T();
        if (id) context.refs.push_back({*id, context.path, &value, &field_detail::AssignRef<U>});
    }

    static void ReadVector(const Json& json, T& value, ReadContext& context) {
        using E = typename T::value_type;
        if (!json.is_array()) context.Fail("expected an array, got " + JsonText(json));
        value.clear();
        value.resize(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            ReadContext::Scope step(context, field_detail::IndexStep(i));
            if constexpr (std::is_same_v<E, bool>) {
                bool element = false;  // std::vector<bool> hands out proxies, not bool&
                FieldKind<bool>::Read(json[i], element, context);
                value[i] = element;
            } else {
                FieldKind<E>::Read(json[i], value[i], context);
            }
        }
    }

    static void ReadArray(const Json& json, T& value, ReadContext& context) {
        if (!json.is_array() || json.size() != value.size())
            context.Fail("expected an array of " + std::to_string(value.size()) + " elements, got " +
                         JsonText(json));
        for (size_t i = 0; i < value.size(); ++i) {
            ReadContext::Scope step(context, field_detail::IndexStep(i));
            FieldKind<typename T::value_type>::Read(json[i], value[i], context);
        }
    }

    static void ReadAsset(const Json& json, T& value, ReadContext& context) {
        using U = typename T::element_type;
        if (json.is_null()) {
            value.reset();
            return;
        }
        if (!json.is_string())
            context.Fail("expected the name of a " + TypeName(typeid(U)) + " asset or null, got " +
                         JsonText(json));
        const auto& name = json.get_ref<const std::string&>();
        value = context.library ? context.library->Find<U>(name) : nullptr;
        if (!value && context.findMissingAsset)
            value = std::dynamic_pointer_cast<U>(context.findMissingAsset(typeid(U), name));
        if (!value) context.Fail("no " + TypeName(typeid(U)) + " asset named \"" + JsonParse::Excerpt(name) + "\"");
    }
};

}  // namespace spool
