#pragma once
// Collects the described fields of a component or record in order.
#include <vector>

#include "platform/serialize/Fields.h"

namespace spool {

/// Remembers every described field, in the order describe lists them.
class FieldCollector final : public Fields {
public:
    struct Entry {
        std::string_view name;
        FieldRef field;
    };
    /// Reuses `entries` (cleared first) so repeated collections allocate nothing.
    explicit FieldCollector(std::vector<Entry>& entries) : entries_(entries) { entries_.clear(); }

protected:
    void Visit(std::string_view name, FieldRef field) override { entries_.push_back({name, field}); }

private:
    std::vector<Entry>& entries_;
};

}  // namespace spool
