#pragma once
// The durable key-value store: one SQLite file per player.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteFileCheck.h"
#include "platform/storage/SqliteStatement.h"

namespace spool {

/// A store on an SQLite file in write-ahead-log mode with a full sync at every commit, so every
/// SetInt and DeleteKey is durable (even across a power cut) when it returns. Reads come from a
/// copy in memory. Use it from one thread.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    /// Opens the store at `path`, creating the file and its folder when missing. A damaged file
    /// (not a database, failing the integrity check, wrong schema) is moved aside with a warning
    /// and a fresh store begins; a path that cannot be used at all gives an error line and a store
    /// in memory. Never fails.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& path);
    /// Like Open, but returns nothing, with the reason in `error`, instead of falling back to memory.
    static std::unique_ptr<SqliteKeyValueStore> TryOpen(const std::filesystem::path& path,
                                                        std::string& error);

    ~SqliteKeyValueStore() override;

    std::optional<int> Find(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> All() const override;
    /// Writes again every change that failed to reach the file; otherwise there is nothing to do.
    void Save() override;

    /// The file this store lives in.
    const std::filesystem::path& Path() const { return path; }
    /// Whether the connection syncs the write-ahead log at every commit (synchronous FULL or stronger),
    /// which is what makes a returned write survive a power cut.
    bool SyncsEveryCommit() const;
    /// How many changes failed to reach the file and wait for the next Save.
    size_t UnsavedCount() const { return unsaved.size(); }

private:
    SqliteKeyValueStore(std::filesystem::path path, SqliteFileCheck::Connection db);

    static SqliteFileCheck::Problem OpenHealthy(const std::filesystem::path& path,
                                                SqliteFileCheck::Connection& db);
    static std::unique_ptr<SqliteKeyValueStore> ReplaceDamaged(const std::filesystem::path& path,
                                                               const SqliteFileCheck::Problem& damage,
                                                               std::string& error);
    static std::unique_ptr<SqliteKeyValueStore> Create(const std::filesystem::path& path,
                                                       SqliteFileCheck::Connection db, std::string& error);
    bool PrepareStatements();
    void LoadValues();
    void WriteOrKeep(std::string_view key);
    bool Write(std::string_view key);

    std::filesystem::path path;
    SqliteFileCheck::Connection db;
    // Declared after `db` so that they are finalised before the connection closes.
    std::unique_ptr<SqliteStatement> upsert;
    std::unique_ptr<SqliteStatement> remove;
    std::map<std::string, int, std::less<>> values;
    // Keys whose latest change the file has not taken yet (a locked or full disk).
    std::set<std::string, std::less<>> unsaved;
};

}  // namespace spool
