#include "platform/serialize/JsonFieldReader.h"

#include <algorithm>

namespace spool {

JsonFieldReader::JsonFieldReader(const Json& object, ReadContext& context,
                                 std::vector<std::string_view> reserved)
    : object_(object), context_(context), known_(std::move(reserved)) {}

void JsonFieldReader::Visit(std::string_view name, FieldRef field) {
    known_.push_back(name);
    auto it = object_.find(name);
    if (it == object_.end()) return;
    std::string key(".");
    key += name;
    ReadContext::Scope step(context_, key);
    field.ops->read(*it, field.value, context_);
}

void JsonFieldReader::Finish(std::string_view ownerLabel) const {
    for (const auto& [key, value] : object_.items()) {
        if (std::find(known_.begin(), known_.end(), key) != known_.end()) continue;
        ReadContext::Scope step(context_, "." + key);
        context_.Fail("unknown field; " + std::string(ownerLabel) + " has no field \"" + key + "\"");
    }
}

}  // namespace spool
