/*
 * Maps a log level to constant text, falling back to "unknown" for a value outside the enum.
 */
#include "platform/log/LogLevel.h"

namespace spool {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "unknown";
}

}  // namespace spool
