#pragma once
// The browser's localStorage as WebStorage.
#include "platform/backend/web/WebStorage.h"

namespace spool {

/// window.localStorage: synchronous, kept per site until the player clears it. Reads and
/// writes that the browser refuses (private modes, storage switched off) read as missing and
/// fail, never throw.
class LocalStorage final : public WebStorage {
public:
    std::optional<std::string> Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::string& text) override;
};

}  // namespace spool
