#pragma once
// Reads described fields from one JSON object.
#include <string>
#include <string_view>
#include <vector>

#include "platform/serialize/Fields.h"

namespace spool {

/// Sets each described field that the object names (others keep their defaults); Finish then
/// reports a key that names no field, so a misspelt field in a file is an error.
class JsonFieldReader final : public Fields {
public:
    /// `reserved` keys belong to the caller (such as "type" and "id" of a component).
    JsonFieldReader(const Json& object, ReadContext& context, std::vector<std::string_view> reserved = {});
    /// Fails on the first key that is neither a described field nor reserved.
    void Finish(std::string_view ownerLabel) const;

protected:
    void Visit(std::string_view name, FieldRef field) override;

private:
    const Json& object_;
    ReadContext& context_;
    std::vector<std::string_view> known_;
};

}  // namespace spool
