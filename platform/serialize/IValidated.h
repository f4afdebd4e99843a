#pragma once
// Content checks a component runs once its file is loaded.
#include <string>

namespace spool {

/// A component that checks the values it was loaded with. Validate runs after the whole file,
/// references included, is built; a non-empty text fails the load and is reported with the file
/// and the object path. Start the text with the field name: "challengeEveryN: must be at least 1".
class IValidated {
public:
    virtual ~IValidated() = default;
    /// An error text, or empty when the content is sound.
    virtual std::string Validate() const = 0;
};

}  // namespace spool
