#pragma once
// A content error that already names where in the file it happened.
#include <stdexcept>
#include <string>

namespace spool {

/// Thrown inside the loader with the JSON path and the message (`objects[3] ("Red/Root")
/// .components[1].length: expected an integer, got "3"`); never leaves the loader.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& located) : std::runtime_error(located) {}
};

}  // namespace spool
