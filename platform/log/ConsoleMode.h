#pragma once
// What the console sink of the log shows.

namespace spool {

/// Which lines reach the console: none, only warnings and errors, or every line.
enum class ConsoleMode { Off, Quiet, All };

}  // namespace spool
