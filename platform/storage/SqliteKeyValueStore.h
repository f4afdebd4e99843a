#pragma once
// The durable key-value store: one SQLite file per player.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteFileCheck.h"
#include "platform/storage/SqliteStatement.h"

namespace spool {

/// A store on an SQLite file in write-ahead-log mode with a full sync at every commit. Reads come
/// from a copy in memory; SetInt and DeleteKey change that copy, and Save writes every change
/// since the last Save in ONE transaction, so the file only ever holds the state of some whole
/// Save (the app saves at the end of every frame). Use it from one thread.
///
/// Faults never cost progress: a file that can be read but not written (locked by another
/// program, read-only) is played from, its changes kept and retried every second; a save file
/// removed during play is written again whole; a damaged or truncated file is moved aside.
/// Warning() tells the player while one of these lasts.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    /// Opens the store at `path`, creating the file and its folder when missing. A damaged file
    /// (not a database, failing the integrity check, wrong schema, too short to be one) is moved
    /// aside with a warning and a fresh store begins; a path that cannot be used at all gives an
    /// error line and a store in memory that carries the same warning. Never fails.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& path);
    /// Like Open, but returns nothing, with the reason in `error`, instead of falling back to memory.
    static std::unique_ptr<SqliteKeyValueStore> TryOpen(const std::filesystem::path& path,
                                                        std::string& error);

    ~SqliteKeyValueStore() override;

    std::optional<int> Find(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> All() const override;
    /// Commits every change since the last Save in one transaction; after a refused commit the
    /// changes stay and the next try waits a second.
    void Save() override;
    std::string Warning() const override { return warning; }
    /// Copies the committed file to "<path>.<label>-<time>" in one consistent piece.
    std::string KeepCopyAside(std::string_view label) override;

    /// The file this store lives in.
    const std::filesystem::path& Path() const { return path; }
    /// Whether the connection syncs the write-ahead log at every commit (synchronous FULL or stronger),
    /// which is what makes a committed Save survive a power cut.
    bool SyncsEveryCommit() const;
    /// How many changed keys wait for a commit.
    size_t UnsavedCount() const { return unsaved.size(); }
    /// Whether the file can be written now (not read-only, not locked at opening).
    bool Writable() const { return writable; }

    /// The two moments of a commit a test may stop the process at: every change is written into
    /// the open transaction, or the transaction is durable.
    enum class CommitStep { Written, Durable };
    /// Called at both moments of every commit (tests kill the process there).
    void SetCommitObserver(std::function<void(CommitStep)> observer) { commitObserver = std::move(observer); }

private:
    SqliteKeyValueStore(std::filesystem::path path, SqliteFileCheck::Connection db, bool writable);

    static SqliteFileCheck::Problem OpenHealthy(const std::filesystem::path& path,
                                                SqliteFileCheck::Connection& db, bool& writable);
    static std::unique_ptr<SqliteKeyValueStore> ReplaceDamaged(const std::filesystem::path& path,
                                                               const SqliteFileCheck::Problem& damage,
                                                               std::string& error);
    static std::unique_ptr<SqliteKeyValueStore> Create(const std::filesystem::path& path,
                                                       SqliteFileCheck::Connection db, bool writable,
                                                       std::string& error);
    bool PrepareStatements();
    void LoadValues();
    void MarkChanged(std::string_view key);
    bool TryBecomeWritable();
    void RewriteIfRemoved();
    bool Commit();
    bool Write(std::string_view key);

    std::filesystem::path path;
    SqliteFileCheck::Connection db;
    // Declared after `db` so that they are finalised before the connection closes.
    std::unique_ptr<SqliteStatement> upsert;
    std::unique_ptr<SqliteStatement> remove;
    std::map<std::string, int, std::less<>> values;
    // Keys whose latest change the file has not taken yet.
    std::set<std::string, std::less<>> unsaved;
    bool writable = true;
    bool failing = false;  // the last commit was refused
    std::chrono::steady_clock::time_point nextTry{};
    std::string warning;
    std::function<void(CommitStep)> commitObserver;
};

}  // namespace spool
