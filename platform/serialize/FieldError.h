#pragma once
// The error a value reader throws when a JSON value does not fit its field.
#include <stdexcept>
#include <string>

namespace spool {

/// Thrown by FromJson functions with a message such as `expected a number, got "3"`; the loader
/// adds the file, the object path and the field name in front.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace spool
