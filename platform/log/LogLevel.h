#pragma once
// How serious a log line is.

namespace spool {

/// Severity of a log line, from plain information to an error.
enum class LogLevel { Info, Warning, Error };

/// The lower-case name of a level as it appears in log files ("info", "warning", "error").
const char* LogLevelName(LogLevel level);

}  // namespace spool
