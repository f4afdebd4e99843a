/*
 * Converts control arguments to and from JSON, choosing the variant alternative by the JSON
 * value's own type.
 */
#include "platform/serialize/ControlArgument.h"

#include "platform/serialize/FieldError.h"
#include "platform/serialize/JsonValues.h"

namespace spool {

Json ToJson(const ControlArgument& argument) {
    // Cases follow the order of alternatives in ControlArgument; reordering the variant breaks
    // them.
    switch (argument.index()) {
        case 1:
            return std::get<int>(argument);
        case 2:
            return FloatJson(std::get<float>(argument));
        case 3:
            return std::get<bool>(argument);
        case 4:
            return std::get<std::string>(argument);
        default:
            return nullptr;
    }
}

void FromJson(const Json& json, ControlArgument& argument) {
    if (json.is_null())
        argument = std::monostate{};
    else if (json.is_boolean())
        argument = json.get<bool>();
    else if (json.is_number_integer() && json.get<long long>() == json.get<int>())
        argument = json.get<int>();
    else if (json.is_number())
        argument = json.get<float>();
    else if (json.is_string())
        argument = json.get<std::string>();
    else
        throw FieldError("expected null, a number, true/false or a string, got " + JsonText(json));
}

const char* ArgumentKindText(size_t variantIndex) {
    // Indexed by variant position, so the order must match ControlArgument.
    static const char* const texts[] = {"no argument", "an integer", "a number", "true or false", "a string"};
    return variantIndex < 5 ? texts[variantIndex] : "?";
}

}  // namespace spool
