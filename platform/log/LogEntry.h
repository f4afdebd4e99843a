#pragma once
// One captured log line.
#include <string>

#include "platform/log/LogLevel.h"

namespace spool {

/// A log line as it was written: its level and its text verbatim, colour tags included.
struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;

    bool operator==(const LogEntry&) const = default;
};

}  // namespace spool
