/*
 * Supplies a random device id that stays the same between runs. UniqueIdentifier looks first in
 * memory, then in the file in the data folder, and only then makes a new id and stores it.
 * SetDataFolder should come before the first request, otherwise the id is made for this run only
 * and is dropped once a folder is set.
 */
#include "platform/services/DeviceInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <random>

#include "platform/log/Log.h"

namespace spool {
namespace {

constexpr std::size_t kIdDigits = 32;

struct DeviceState {
    std::filesystem::path folder;
    std::string id;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string NewIdentifier() {
    static const char* digits = "0123456789abcdef";
    std::random_device entropy;
    std::string id;
    while (id.size() < kIdDigits) {
        unsigned word = entropy();
        // Each hexadecimal digit takes 4 bits, so one 32-bit word gives 8 digits and four words
        // fill the 32.
        for (int i = 0; i < 8 && id.size() < kIdDigits; ++i, word >>= 4) id += digits[word & 0xf];
    }
    return id;
}

bool IsIdentifier(const std::string& text) {
    if (text.size() != kIdDigits) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

/// The stored identifier; empty when there is none or it is not one.
std::string ReadIdentifier(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return "";
    std::ifstream in(file, std::ios::binary);
    // Two bytes beyond the digits leave room for a line end of "\n" or "\r\n", and let a file with
    // 33 or more digits fail the length check instead of being cut to fit.
    std::string text(kIdDigits + 2, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (IsIdentifier(text)) return text;
    Log::Warning(
        Log::Format("{0}: device id: expected {1} lower-case hexadecimal digits; a new id replaces it",
                    file.string(), kIdDigits));
    return "";
}

/// Writes the identifier through a temporary file, so that a crash never leaves half an id.
bool WriteIdentifier(const std::filesystem::path& file, const std::string& id) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // Placed beside the real file so that the rename stays within one file system and replaces the
    // old file in one step.
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string line = id + "\n";
    // A short write counts as a failure. The fsync comes before the rename so that the final name
    // doesn't point at data that has yet to reach the disk.
    const bool written =
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace

void DeviceInfo::SetDataFolder(const std::filesystem::path& folder) {
    State().folder = folder;
    // Dropping the cached id makes the next request read from the new folder.
    State().id.clear();
}

const std::filesystem::path& DeviceInfo::dataFolder() {
    return State().folder;
}

std::filesystem::path DeviceInfo::IdentifierFile() {
    return State().folder / "device-id";
}

std::string DeviceInfo::UniqueIdentifier() {
    DeviceState& state = State();
    if (!state.id.empty()) return state.id;
    if (state.folder.empty()) {
        Log::Warning("Device: no data folder is set; the device id lasts only this run");
        return state.id = NewIdentifier();
    }
    state.id = ReadIdentifier(IdentifierFile());
    if (!state.id.empty()) return state.id;
    // The id is cached before the write is tried, so even when storing fails, later calls in this
    // run return the same one.
    state.id = NewIdentifier();
    if (!WriteIdentifier(IdentifierFile(), state.id))
        Log::Warning(Log::Format("{0}: cannot be written; the device id lasts only this run",
                                 IdentifierFile().string()));
    return state.id;
}

void DeviceInfo::Reset() {
    State() = DeviceState{};
}

}  // namespace spool
