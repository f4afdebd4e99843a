#pragma once
// The device's unique identifier: random, made once and kept in the save data's folder.
#include <filesystem>
#include <string>

namespace spool {

/// Facts about the device the game runs on.
class DeviceInfo {
public:
    /// The folder the identifier file ("device-id") lives in; the identifier is read anew from there.
    static void SetDataFolder(const std::filesystem::path& folder);
    static const std::filesystem::path& dataFolder();
    /// 32 lower-case hexadecimal digits, the same on every run with the same data folder. Made on
    /// first use and stored (owner-only readable); without a data folder it lasts only this run.
    static std::string UniqueIdentifier();
    /// The identifier file's path in the data folder.
    static std::filesystem::path IdentifierFile();
    /// Forgets the identifier and the data folder (tests).
    static void Reset();
};

}  // namespace spool
