#pragma once
// Writes described fields into one JSON object.
#include <string_view>

#include "platform/serialize/Fields.h"

namespace spool {

/// Appends each described field to a JSON object under its name.
class JsonFieldWriter final : public Fields {
public:
    JsonFieldWriter(Json& object, WriteContext& context) : object_(object), context_(context) {}

protected:
    void Visit(std::string_view name, FieldRef field) override {
        object_[std::string(name)] = field.ops->write(field.value, context_);
    }

private:
    Json& object_;
    WriteContext& context_;
};

}  // namespace spool
