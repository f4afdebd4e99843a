#include "platform/serialize/JsonFieldReader.h"

#include "platform/serialize/JsonParse.h"
#include "platform/serialize/JsonValues.h"

#include <algorithm>
#include <cctype>

namespace spool {
namespace {

// Every duration of the game is a float field named "...Duration", "duration" or "...Pause", in
// seconds. A negative one runs backwards and a huge one locks the game in an animation, so both
// are refused where the file is read.
constexpr float kLongestDuration = 60;

bool NamesDuration(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.ends_with("duration") || lower.ends_with("pause");
}

}  // namespace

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
    if (field.ops == &kFieldOpsOf<float> && NamesDuration(name)) {
        const float seconds = *static_cast<const float*>(field.value);
        if (!(seconds >= 0 && seconds <= kLongestDuration))
            context_.Fail("a duration from 0 to " + std::to_string(int(kLongestDuration)) + " seconds, got " +
                          JsonText(*it));
    }
}

void JsonFieldReader::Finish(std::string_view ownerLabel) const {
    for (const auto& [key, value] : object_.items()) {
        if (std::find(known_.begin(), known_.end(), key) != known_.end()) continue;
        const std::string shown = JsonParse::Excerpt(key);
        ReadContext::Scope step(context_, "." + shown);
        context_.Fail("unknown field; " + std::string(ownerLabel) + " has no field \"" + shown + "\"");
    }
}

}  // namespace spool
