#include "platform/storage/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <limits>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/MoveAside.h"

namespace spool {
namespace {

using Problem = SqliteFileCheck::Problem;

bool FitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

}  // namespace

std::unique_ptr<KeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& path) {
    std::string error;
    if (auto store = TryOpen(path, error)) return store;
    Log::Error("Store " + path.string() + " cannot be opened (" + error +
               "); progress is kept in memory only and is lost when the game ends. Check that the "
               "folder can be written and that no other program holds the file");
    return std::make_unique<MemoryKeyValueStore>();
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::TryOpen(const std::filesystem::path& path,
                                                                  std::string& error) {
    std::error_code folderError;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) {
        error = "cannot create the folder " + path.parent_path().string() + ": " + folderError.message();
        return nullptr;
    }
    SqliteFileCheck::Connection db;
    const Problem problem = OpenHealthy(path, db);
    if (problem.kind == Problem::Kind::Failed) {
        error = problem.reason;
        return nullptr;
    }
    if (problem.kind == Problem::Kind::None) return Create(path, std::move(db), error);
    return ReplaceDamaged(path, problem, error);
}

// The damaged file is kept under a new name, never deleted; a new file takes its place.
std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::ReplaceDamaged(const std::filesystem::path& path,
                                                                         const Problem& damage,
                                                                         std::string& error) {
    std::error_code moveError;
    const auto movedTo = MoveAside(path, moveError);
    if (moveError) {
        error = "the file is damaged (" + damage.reason +
                ") and could not be moved aside: " + moveError.message();
        return nullptr;
    }
    Log::Warning("Store " + path.string() + " is damaged (" + damage.reason + "); it was moved aside to " +
                 (movedTo ? movedTo->string() : std::string("nowhere")) +
                 " and play starts with a fresh store");
    SqliteFileCheck::Connection db;
    if (const Problem fresh = OpenHealthy(path, db); fresh.Any()) {
        error = "a fresh file cannot be made either: " + fresh.reason;
        return nullptr;
    }
    return Create(path, std::move(db), error);
}

Problem SqliteKeyValueStore::OpenHealthy(const std::filesystem::path& path, SqliteFileCheck::Connection& db) {
    db.reset();
    SqliteFileCheck::Connection opened;
    if (Problem p = SqliteFileCheck::Connect(path, opened); p.Any()) return p;
    if (Problem p = SqliteFileCheck::Diagnose(opened.get()); p.Any()) return p;
    if (Problem p = SqliteFileCheck::Configure(opened.get()); p.Any()) return p;
    db = std::move(opened);
    return {};
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Create(const std::filesystem::path& path,
                                                                 SqliteFileCheck::Connection db,
                                                                 std::string& error) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path, std::move(db)));
    if (!store->PrepareStatements()) {
        error = std::string("preparing the statements: ") + sqlite3_errmsg(store->db.get());
        return nullptr;
    }
    store->LoadValues();
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path, SqliteFileCheck::Connection db)
    : path(std::move(path)), db(std::move(db)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (!unsaved.empty()) Save();
}

bool SqliteKeyValueStore::PrepareStatements() {
    const std::string table = SqliteFileCheck::kTable;
    upsert = std::make_unique<SqliteStatement>(
        db.get(), "INSERT INTO " + table +
                      " (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    remove = std::make_unique<SqliteStatement>(db.get(), "DELETE FROM " + table + " WHERE key = ?1");
    return upsert->Ok() && remove->Ok();
}

void SqliteKeyValueStore::LoadValues() {
    SqliteStatement select(db.get(), "SELECT key, value FROM " + std::string(SqliteFileCheck::kTable));
    int result = SQLITE_ROW;
    while (select.Ok() && (result = select.Step()) == SQLITE_ROW) {
        const std::string key(select.ColumnText(0));
        const std::int64_t value = select.ColumnInt(1);
        if (!select.ColumnIsInteger(1) || !FitsInt(value)) {
            Log::Warning("Store " + path.string() + ": key \"" + key + "\" holds '" +
                         std::string(select.ColumnText(1)) + "', not a 32-bit integer; it reads as missing");
            continue;
        }
        values.emplace(key, static_cast<int>(value));
    }
    if (!select.Ok() || result != SQLITE_DONE) {
        Log::Error("Store " + path.string() + ": reading the values failed (" + sqlite3_errmsg(db.get()) +
                   "); some keys may read as missing");
    }
}

std::optional<int> SqliteKeyValueStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    const auto it = values.find(key);
    if (it != values.end() && it->second == value && !unsaved.contains(key)) return;
    if (it != values.end()) {
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
    WriteOrKeep(key);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end() && !unsaved.contains(key)) return;
    if (it != values.end()) values.erase(it);
    WriteOrKeep(key);
}

std::vector<std::pair<std::string, int>> SqliteKeyValueStore::All() const {
    return {values.begin(), values.end()};
}

bool SqliteKeyValueStore::SyncsEveryCommit() const {
    SqliteStatement mode(db.get(), "PRAGMA journal_mode");
    SqliteStatement sync(db.get(), "PRAGMA synchronous");
    if (!mode.Ok() || !sync.Ok() || mode.Step() != SQLITE_ROW || sync.Step() != SQLITE_ROW) return false;
    constexpr int kFull = 2;
    return mode.ColumnText(0) == "wal" && sync.ColumnInt(0) >= kFull;
}

void SqliteKeyValueStore::Save() {
    for (auto it = unsaved.begin(); it != unsaved.end();) {
        if (!Write(*it)) {
            Log::Error("Store " + path.string() + ": " + std::to_string(unsaved.size()) +
                       " changes still cannot be saved (" + sqlite3_errmsg(db.get()) + ")");
            return;
        }
        it = unsaved.erase(it);
    }
}

// A change the file refuses stays in memory, so the rest of the session sees it, and is tried
// again at the next Save.
void SqliteKeyValueStore::WriteOrKeep(std::string_view key) {
    if (Write(key)) {
        if (const auto it = unsaved.find(key); it != unsaved.end()) unsaved.erase(it);
        return;
    }
    if (!unsaved.contains(key)) unsaved.emplace(key);
    Log::Error("Store " + path.string() + ": the change of key \"" + std::string(key) +
               "\" cannot be saved (" + sqlite3_errmsg(db.get()) +
               "); it is kept for this session and written again at the next Save");
}

// Writes the in-memory state of `key` (its value, or its absence) to the file.
bool SqliteKeyValueStore::Write(std::string_view key) {
    const auto it = values.find(key);
    SqliteStatement& statement = it != values.end() ? *upsert : *remove;
    statement.BindText(1, key);
    if (it != values.end()) statement.BindInt(2, it->second);
    const int result = statement.Step();
    statement.Reset();
    return result == SQLITE_DONE;
}

}  // namespace spool
