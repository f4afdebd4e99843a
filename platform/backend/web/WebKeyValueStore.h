#pragma once
// The progress store of the browser build: every key in one entry of the browser's storage.
#include <map>
#include <memory>
#include <string>

#include "platform/backend/web/WebStorage.h"
#include "platform/storage/KeyValueStore.h"

namespace spool {

/// Keeps every key and value as one JSON object ({"LevelCounter": 3, ...}) in one storage
/// entry. Changes are kept in memory and the entry is written whole at Save, which the game
/// calls once at the end of every frame, so the changes of one frame can never be torn apart.
/// An entry that is not such an object (damaged, or written by something else) is copied aside
/// under "<entry>.damaged-<milliseconds since 1970>" with a warning, and play starts fresh.
/// A write the browser refuses is kept in memory, reported once, and tried again at every
/// Save.
class WebKeyValueStore final : public KeyValueStore {
public:
    /// The store in `entry` of `storage` (which it owns).
    WebKeyValueStore(std::unique_ptr<WebStorage> storage, std::string entry = "spool.progress");
    /// Writes what is not saved yet.
    ~WebKeyValueStore() override;

    std::optional<int> Find(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> All() const override;
    /// Writes every change since the last save in one write of the entry.
    void Save() override;

    /// Whether some change has not reached the browser's storage yet.
    bool unsaved() const { return unsaved_; }
    /// The name the damaged entry was copied to when this store opened, or "".
    const std::string& keptAside() const { return keptAside_; }

    /// The values an entry's text holds, or nothing with the reason in `error`.
    static std::optional<std::map<std::string, int, std::less<>>> Parse(const std::string& text, std::string& error);
    /// The entry's text for these values.
    static std::string Format(const std::map<std::string, int, std::less<>>& values);

private:
    void Load();
    void KeepAside(const std::string& text, const std::string& reason);
    void Write();

    std::unique_ptr<WebStorage> storage_;
    std::string entry_;
    std::map<std::string, int, std::less<>> values_;
    std::string keptAside_;
    bool unsaved_ = false;
    bool refusalReported_ = false;
};

}  // namespace spool
