#include "platform/storage/MoveAside.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace spool {
namespace {

namespace fs = std::filesystem;

// The file itself first; the companions SQLite keeps beside it follow it under the same name.
constexpr std::array<std::string_view, 4> kSuffixes{"", "-wal", "-shm", "-journal"};
constexpr int kMaxCandidates = 10000;

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.string() + std::string(suffix));
}

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

std::string UtcStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    const size_t length = std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text.data(), length);
}

std::vector<std::string_view> PresentSuffixes(const fs::path& path) {
    std::vector<std::string_view> present;
    for (std::string_view suffix : kSuffixes) {
        if (Exists(WithSuffix(path, suffix))) present.push_back(suffix);
    }
    return present;
}

bool AnyTaken(const fs::path& candidate) {
    for (std::string_view suffix : kSuffixes) {
        if (Exists(WithSuffix(candidate, suffix))) return true;
    }
    return false;
}

void RemoveAll(const fs::path& base, const std::vector<std::string_view>& suffixes, size_t count) {
    std::error_code ignored;
    for (size_t i = 0; i < count; ++i) fs::remove(WithSuffix(base, suffixes[i]), ignored);
}

// A hard link fails instead of replacing a file that appeared meanwhile, so nothing is ever
// overwritten; the originals are removed only once every link stands.
bool LinkAll(const fs::path& from, const fs::path& to, const std::vector<std::string_view>& suffixes,
             std::error_code& error) {
    for (size_t i = 0; i < suffixes.size(); ++i) {
        fs::create_hard_link(WithSuffix(from, suffixes[i]), WithSuffix(to, suffixes[i]), error);
        if (error) {
            RemoveAll(to, suffixes, i);
            return false;
        }
    }
    return true;
}

// For file systems without hard links: check, then rename, putting back what was moved when a
// rename fails. Only a file created in the instant between the check and the rename could be
// replaced.
bool RenameAll(const fs::path& from, const fs::path& to, const std::vector<std::string_view>& suffixes,
               std::error_code& error) {
    for (size_t i = 0; i < suffixes.size(); ++i) {
        if (Exists(WithSuffix(to, suffixes[i]))) {
            error = std::make_error_code(std::errc::file_exists);
        } else {
            fs::rename(WithSuffix(from, suffixes[i]), WithSuffix(to, suffixes[i]), error);
        }
        if (!error) continue;
        std::error_code ignored;
        for (size_t j = 0; j < i; ++j)
            fs::rename(WithSuffix(to, suffixes[j]), WithSuffix(from, suffixes[j]), ignored);
        return false;
    }
    return true;
}

// Companions go first, so that an interrupted move never leaves a companion without its file.
void RemoveOriginals(const fs::path& path, const std::vector<std::string_view>& suffixes,
                     std::error_code& error) {
    for (auto it = suffixes.rbegin(); it != suffixes.rend(); ++it) {
        fs::remove(WithSuffix(path, *it), error);
        if (error) return;
    }
}

}  // namespace

std::optional<fs::path> MoveAside(const fs::path& path, std::error_code& error, std::string_view label,
                                  std::chrono::system_clock::time_point now) {
    error.clear();
    const std::vector<std::string_view> present = PresentSuffixes(path);
    if (present.empty()) return std::nullopt;
    const std::string base = path.string() + "." + std::string(label) + "-" + UtcStamp(now);
    bool linksWork = true;
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (AnyTaken(candidate)) continue;
        error.clear();
        if (linksWork && LinkAll(path, candidate, present, error)) {
            RemoveOriginals(path, present, error);
            if (error) return std::nullopt;
            return candidate;
        }
        if (error == std::errc::file_exists) continue;
        linksWork = false;
        error.clear();
        if (RenameAll(path, candidate, present, error)) return candidate;
        if (error != std::errc::file_exists) return std::nullopt;
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

}  // namespace spool
