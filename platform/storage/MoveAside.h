#pragma once
// Moving a save file out of the way without ever deleting or overwriting anything.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace spool {

/// Renames the file at `path`, together with its companions `-wal`, `-shm` and `-journal`, to
/// `<name>.<label>-<UTC time as YYYYMMDDTHHMMSSZ>` in the same folder, adding "-2", "-3", ... when
/// that name is taken; an existing file is never replaced. Returns the new path of the file (its
/// companions get the same name plus their suffix), nothing when there was nothing to move, and
/// nothing with `error` set when the move failed (then the files stay where they were).
std::optional<std::filesystem::path> MoveAside(
    const std::filesystem::path& path, std::error_code& error, std::string_view label = "corrupt",
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace spool
