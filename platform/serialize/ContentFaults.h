#pragma once
// Faults found in content that is read only when the game first needs it.
#include <functional>
#include <string>

namespace spool {

/// A template read on first use can turn out malformed long after boot; the fault goes to the
/// handler the host installs, so the host can stop on it as it does on a fault found at boot.
class ContentFaults {
public:
    using Handler = std::function<void(const std::string& error)>;

    /// Installs the handler (an empty one removes it).
    static void SetHandler(Handler handler);
    /// Logs the fault as an error and hands it to the handler, if one is installed.
    static void Report(const std::string& error);
};

}  // namespace spool
