#pragma once
// Named text entries that outlive the page (the browser's local storage, or memory in tests).
#include <optional>
#include <string>

namespace spool {

/// Text under string names, kept by the browser for this site. Each Write replaces one entry
/// whole, so a reader never sees half of it.
class WebStorage {
public:
    virtual ~WebStorage() = default;
    /// The entry under `name`, or nothing when there is none.
    virtual std::optional<std::string> Read(const std::string& name) const = 0;
    /// Stores `text` under `name`; false when the browser refused it (full, or storage off).
    virtual bool Write(const std::string& name, const std::string& text) = 0;
};

}  // namespace spool
