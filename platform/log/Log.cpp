/*
 * Sends each line through one process-wide state to up to three sinks: stderr, a log file and an
 * in-memory list. The level helpers funnel into Write, which holds the state's mutex while it
 * serves the sinks in turn, so they agree on the order of lines. The configuration calls take the
 * same mutex, so a change lands between two lines and not within one. Formatting is separate: it
 * touches no shared state and takes no lock.
 */
#include "platform/log/Log.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>

#include "platform/log/RichText.h"

namespace spool {
namespace {

// The mutex guards the other members; hold it for reads as well as writes.
struct LogState {
    std::mutex mutex;
    ConsoleMode consoleMode = ConsoleMode::All;
#ifdef __EMSCRIPTEN__
    bool consoleIsTerminal = false;  // the browser's console shows no terminal colours
#else
    // Determined once, when State() is first called, and for stderr because that is the stream
    // Write prints to.
    bool consoleIsTerminal = isatty(fileno(stderr)) != 0;
#endif
    std::ofstream file;
    bool captureEnabled = true;
    std::vector<LogEntry> captured;
};

// Never destroyed, so that lines written while other statics are torn down still have a home.
LogState& State() {
    static LogState* state = new LogState();
    return *state;
}

bool ReachesConsole(ConsoleMode mode, LogLevel level) {
    if (mode == ConsoleMode::Off) return false;
    return mode == ConsoleMode::All || level != LogLevel::Info;
}

std::string ConsoleLine(LogLevel level, const std::string& text, bool terminal) {
    std::string line;
    // The prefix goes in front of the rendered text, so "<b>low</b>" as a warning prints "warning:
    // low".
    if (level != LogLevel::Info) line = std::string(LogLevelName(level)) + ": ";
    line += terminal ? RichText::ToAnsi(text) : RichText::Strip(text);
    line += '\n';
    return line;
}

// The index of a "{N}" placeholder starting at pattern[start] and the length of the placeholder.
std::optional<std::pair<size_t, size_t>> Placeholder(std::string_view pattern, size_t start) {
    const size_t close = pattern.find('}', start);
    if (close == std::string_view::npos || close == start + 1) return std::nullopt;
    size_t index = 0;
    const char* first = pattern.data() + start + 1;
    const char* last = pattern.data() + close;
    const auto [end, error] = std::from_chars(first, last, index);
    // The whole stretch between the braces must be a number: "{12}" gives index 12 and length 4,
    // while "{1x}", "{-1}" and an index too large for size_t are no placeholders.
    if (error != std::errc() || end != last) return std::nullopt;
    return std::pair{index, close - start + 1};
}

template <typename T>
std::string ShortestText(T value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

void Log::Info(std::string text) {
    Write(LogLevel::Info, std::move(text));
}

void Log::Warning(std::string text) {
    Write(LogLevel::Warning, std::move(text));
}

void Log::Error(std::string text) {
    Write(LogLevel::Error, std::move(text));
}

void Log::Write(LogLevel level, std::string text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (ReachesConsole(state.consoleMode, level)) {
        const std::string line = ConsoleLine(level, text, state.consoleIsTerminal);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    if (state.file.is_open()) {
        // Flushed per line so that the file holds everything up to a crash.
        state.file << '[' << LogLevelName(level) << "] " << text << '\n' << std::flush;
    }
    // This sink comes last because it moves the text away; the console and file above still need
    // it.
    if (state.captureEnabled) state.captured.push_back(LogEntry{level, std::move(text)});
}

void Log::SetConsoleMode(ConsoleMode mode) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleMode = mode;
}

bool Log::OpenFile(const std::filesystem::path& path) {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.file.is_open()) state.file.close();
        state.file.clear();
        state.file.open(path, std::ios::out | std::ios::app);
        if (state.file.is_open()) return true;
    }
    // Reported only after the block above has released the mutex: Error locks it again in Write,
    // and std::mutex is not recursive.
    Error("Log file " + path.string() + " cannot be opened for writing; lines go to the console only");
    return false;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) state.file.close();
}

void Log::SetCaptureEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captureEnabled = enabled;
}

std::vector<LogEntry> Log::Captured() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The copy is made before the lock is released, so the caller can read it while other threads
    // log.
    return state.captured;
}

void Log::ClearCaptured() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captured.clear();
}

std::string Log::FormatTexts(std::string_view pattern, std::span<const std::string> args) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and is not
        // replaced.
        if ((c == '{' || c == '}') && doubled) {
            out += c;
            i += 2;
            continue;
        }
        const auto placeholder = c == '{' ? Placeholder(pattern, i) : std::nullopt;
        if (placeholder && placeholder->first < args.size()) {
            // Inserted text is not scanned again; an argument that contains "{1}" appears
            // literally.
            out += args[placeholder->first];
            i += placeholder->second;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Floats need their own overload: 0.1f gives "0.1" here, but widened to double it would give
// "0.10000000149011612".
std::string Log::FloatText(float value) {
    return ShortestText(value);
}

std::string Log::FloatText(double value) {
    return ShortestText(value);
}

}  // namespace spool
