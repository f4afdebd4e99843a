#pragma once
// The engine's log: info, warning and error lines to the console, a file and a capture list.
#include <array>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/log/ConsoleMode.h"
#include "platform/log/LogEntry.h"
#include "platform/log/LogLevel.h"

namespace spool {

/// Process-wide log. Every call is thread-safe; lines keep the order in which they were written.
/// The console shows colour tags as terminal colours (tags removed when it is no terminal); the
/// file and the capture list keep each text verbatim.
class Log {
public:
    /// Writes an information line.
    static void Info(std::string text);
    /// Writes a warning line.
    static void Warning(std::string text);
    /// Writes an error line.
    static void Error(std::string text);
    /// Writes a line of the given level.
    static void Write(LogLevel level, std::string text);

    /// Chooses which lines reach the console (All by default).
    static void SetConsoleMode(ConsoleMode mode);
    /// Appends every later line to the file at `path` (created if missing); false, with an error
    /// line on the other sinks, when it cannot be opened. Replaces a file opened before.
    static bool OpenFile(const std::filesystem::path& path);
    /// Stops writing to the log file.
    static void CloseFile();

    /// Switches the in-memory capture list on or off (on by default; a long-running game may
    /// switch it off so that it does not grow without end).
    static void SetCaptureEnabled(bool enabled);
    /// A copy of every captured line, oldest first.
    static std::vector<LogEntry> Captured();
    /// Empties the capture list.
    static void ClearCaptured();

    /// Replaces {0}, {1}, ... in `pattern` by the arguments written as text (floating-point numbers
    /// in their shortest round-trip form, bools as true/false). "{{" and "}}" give single braces;
    /// a placeholder without a matching argument stays as it is.
    template <typename... Args>
    static std::string Format(std::string_view pattern, const Args&... args) {
        const std::array<std::string, sizeof...(Args)> texts{ToText(args)...};
        return FormatTexts(pattern, texts);
    }

    /// Format with arguments already turned into text.
    static std::string FormatTexts(std::string_view pattern, std::span<const std::string> args);
    /// The shortest text that reads back as exactly this float.
    static std::string FloatText(float value);
    /// The shortest text that reads back as exactly this double.
    static std::string FloatText(double value);

private:
    template <typename T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_floating_point_v<T>) {
            if constexpr (std::is_same_v<T, float>)
                return FloatText(value);
            else
                return FloatText(static_cast<double>(value));
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }
};

}  // namespace spool
