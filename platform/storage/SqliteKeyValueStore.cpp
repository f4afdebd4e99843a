/*
 * Keeps integers by string key in memory and commits the changed ones to an SQLite file. Opening
 * checks the path, diagnoses the file, configures it if it can be written, and loads its rows into
 * a map that answers reads. A change alters the map and puts the key in a set of unsaved keys;
 * Save turns that set into one transaction and empties it after the commit succeeds, so a refused
 * commit keeps the changes waiting. Failed tries set a shared retry time. Prepared statements
 * belong to the connection, so code that replaces the connection drops them first.
 */
#include "platform/storage/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <limits>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/MoveAside.h"

namespace spool {
namespace {

using Problem = SqliteFileCheck::Problem;
using Clock = std::chrono::steady_clock;

// A refused commit or an unwritable file is tried again this often; the lock wait of such a try
// is short, so a file locked for long never stalls the frames.
constexpr auto kRetryInterval = std::chrono::seconds(1);
constexpr int kRetryBusyTimeoutMs = 20;
constexpr int kOpenBusyTimeoutMs = 1000;

// Both limits are included: 2147483647 fits and 2147483648 does not. Checking before the cast
// keeps a large stored integer from turning into a different int.
bool FitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// Drops SQLite's message and reports success alone; a caller that wants the reason asks the
// connection for it.
bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A query that cannot be prepared or stepped counts as no table, so the caller then starts with no
// values.
bool HasTable(sqlite3* db) {
    SqliteStatement query(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!query.Ok()) return false;
    query.BindText(1, SqliteFileCheck::kTable);
    return query.Step() == SQLITE_ROW;
}

// The lines the player sees are short; the log holds the path and the advice.
constexpr const char* kMemoryWarning = "Progress is not being saved: the save file cannot be used";

}  // namespace

// The fallback store has the same interface, so the caller need not handle failure; the reason
// goes to the log and the short warning to the player.
std::unique_ptr<KeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& path) {
    std::string error;
    if (auto store = TryOpen(path, error)) return store;
    Log::Error("Store " + path.string() + " cannot be opened (" + error +
               "); progress is kept in memory only and is lost when the game ends");
    return std::make_unique<MemoryKeyValueStore>(kMemoryWarning);
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::TryOpen(const std::filesystem::path& path,
                                                                  std::string& error) {
    // The place is checked before SQLite opens the path, because opening could put a new database
    // over a file too short to be one.
    const Problem place = SqliteFileCheck::CheckPlace(path);
    if (place.kind == Problem::Kind::Failed) {
        error = place.reason;
        return nullptr;
    }
    if (place.kind == Problem::Kind::Damaged) return ReplaceDamaged(path, place, error);
    std::error_code folderError;
    // A bare file name such as "save.db" has no parent path, so there is no folder to create. A
    // folder that already exists gives no error.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) {
        error = "cannot create the folder " + path.parent_path().string() + ": " + folderError.message() +
                "; check that the folder can be written";
        return nullptr;
    }
    SqliteFileCheck::Connection db;
    bool writable = true;
    const Problem problem = OpenHealthy(path, db, writable);
    // OpenHealthy has closed its own connection by the time it returns damage, so the file is no
    // longer held open by this store when it is moved.
    if (problem.kind == Problem::Kind::Damaged) return ReplaceDamaged(path, problem, error);
    if (problem.Any()) {
        error = problem.reason + "; check that the folder can be written and that no other program holds the file";
        return nullptr;
    }
    return Create(path, std::move(db), writable, error);
}

// The damaged file is kept under a new name, never deleted; a new file takes its place.
std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::ReplaceDamaged(const std::filesystem::path& path,
                                                                         const Problem& damage,
                                                                         std::string& error) {
    std::error_code moveError;
    // The move comes before the new file is opened. If it fails, the opening is given up and the
    // damaged file stays where it was.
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
    bool writable = true;
    // A new file must be writable, unlike an existing one, which may be opened for reading because
    // it holds progress worth playing. Damage found here is returned as an error and not moved
    // aside again, so replacement cannot loop.
    if (const Problem fresh = OpenHealthy(path, db, writable); fresh.Any() || !writable) {
        error = "a fresh file cannot be made either: " + (fresh.Any() ? fresh.reason : "it cannot be written");
        return nullptr;
    }
    auto store = Create(path, std::move(db), true, error);
    // Set after Create, and shown until a commit succeeds or a refused one puts its own warning
    // here.
    if (store) store->warning = "The save was damaged; it was kept aside and a new one begun";
    return store;
}

// A file that can be read but not written (read-only, or locked by a writer) opens with
// `writable` false: the progress in it is played and the writes wait.
Problem SqliteKeyValueStore::OpenHealthy(const std::filesystem::path& path, SqliteFileCheck::Connection& db,
                                         bool& writable) {
    // Any connection the caller held is closed before the path is opened again. `db` is filled
    // again at the end, so a failure leaves it empty.
    db.reset();
    SqliteFileCheck::Connection opened;
    bool readOnly = false;
    if (Problem p = SqliteFileCheck::Connect(path, opened, readOnly); p.Any()) return p;
    // Diagnosis comes before Configure, which changes the journal mode and creates the table; a
    // damaged file is thus reported before that set-up is applied to it.
    if (Problem p = SqliteFileCheck::Diagnose(opened.get()); p.Any()) {
        if (p.kind == Problem::Kind::Unwritable) p.kind = Problem::Kind::Failed;  // not even readable
        return p;
    }
    writable = !readOnly;
    if (writable) {
        const Problem p = SqliteFileCheck::Configure(opened.get());
        // A lock met during set-up does not waste the connection: diagnosis has already read the
        // file through it, so it is kept for reading and the set-up is left to TryBecomeWritable.
        if (p.kind == Problem::Kind::Unwritable) {
            writable = false;
        } else if (p.Any()) {
            return p;
        }
    }
    db = std::move(opened);
    return {};
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Create(const std::filesystem::path& path,
                                                                 SqliteFileCheck::Connection db, bool writable,
                                                                 std::string& error) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path, std::move(db), writable));
    // Statements are prepared for a writable file, where Configure has made the table. An
    // unwritable file may still lack it, so TryBecomeWritable prepares them later.
    if (writable && !store->PrepareStatements()) {
        error = std::string("preparing the statements: ") + sqlite3_errmsg(store->db.get());
        return nullptr;
    }
    store->LoadValues();
    if (!writable) {
        store->warning = "Progress is not saved yet: the save file is read-only or in use";
        Log::Warning("Store " + path.string() +
                     " can be read but not written (read-only, or locked by another program); its progress "
                     "is played and every change is kept and written once the file can be written. Check the "
                     "file's permissions and that no other copy of the game runs");
        // The opening has just found the file unwritable, so the first Save within the next second
        // returns without trying again.
        store->nextTry = Clock::now() + kRetryInterval;
    }
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path, SqliteFileCheck::Connection db,
                                         bool writable)
    : path(std::move(path)), db(std::move(db)), writable(writable) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // The clock's epoch lies in the past, so the wait check in Save lets this try through.
    nextTry = {};  // one last try, whatever the last refusal was
    if (!unsaved.empty()) Save();
    if (!unsaved.empty())
        Log::Error("Store " + path.string() + ": " + std::to_string(unsaved.size()) +
                   " changes are lost because the file could not be written");
}

bool SqliteKeyValueStore::PrepareStatements() {
    const std::string table = SqliteFileCheck::kTable;
    upsert = std::make_unique<SqliteStatement>(
        db.get(), "INSERT INTO " + table +
                      " (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    remove = std::make_unique<SqliteStatement>(db.get(), "DELETE FROM " + table + " WHERE key = ?1");
    // Both must be ready, since one transaction may hold updated and deleted keys alike.
    return upsert->Ok() && remove->Ok();
}

void SqliteKeyValueStore::LoadValues() {
    if (!HasTable(db.get())) return;  // a file locked before its first commit holds nothing yet
    SqliteStatement select(db.get(), "SELECT key, value FROM " + std::string(SqliteFileCheck::kTable));
    int result = SQLITE_ROW;
    bool unreadable = false;
    while (select.Ok() && (result = select.Step()) == SQLITE_ROW) {
        const std::string key(select.ColumnText(0));
        const std::int64_t value = select.ColumnInt(1);
        // A row with text, or with an integer such as 3000000000, is skipped. It stays in the file
        // until SetInt gives that key a value and a Save replaces the row.
        if (!select.ColumnIsInteger(1) || !FitsInt(value)) {
            std::string text(select.ColumnText(1));
            // Text over 40 bytes is cut to 37 plus three dots, so the logged value is at most 40
            // bytes long.
            if (text.size() > 40) text = text.substr(0, 37) + "...";
            Log::Warning("Store " + path.string() + ": key \"" + key + "\" holds '" + text +
                         "', not a 32-bit integer; it reads as missing");
            unreadable = true;
            continue;
        }
        values.emplace(key, static_cast<int>(value));
    }
    // SQLITE_DONE is the one normal end of the loop. After another result the rows read so far are
    // kept and the store still opens.
    if (!select.Ok() || result != SQLITE_DONE) {
        Log::Error("Store " + path.string() + ": reading the values failed (" + sqlite3_errmsg(db.get()) +
                   "); some keys may read as missing");
    }
    // Before a value that cannot be read is replaced, the whole file is kept as it was.
    if (!unreadable) return;
    if (const std::string copy = KeepCopyAside("unreadable"); !copy.empty())
        Log::Warning("Store " + path.string() + ": the file as it was is kept in " + copy);
}

std::string SqliteKeyValueStore::KeepCopyAside(std::string_view label) {
    // The clock count gives copies made at different moments different names; VACUUM INTO refuses
    // a target that already exists with content.
    const std::string copy = path.string() + "." + std::string(label) + "-" +
                             std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    SqliteStatement vacuum(db.get(), "VACUUM INTO ?1");
    if (vacuum.Ok()) {
        vacuum.BindText(1, copy);
        // The name is returned once the copy is complete; an empty string tells the caller that
        // none was made.
        if (vacuum.Step() == SQLITE_DONE) return copy;
    }
    Log::Error("Store " + path.string() + ": no copy could be kept as " + copy + " (" + sqlite3_errmsg(db.get()) + ")");
    return {};
}

std::optional<int> SqliteKeyValueStore::Find(std::string_view key) const {
    // The map's transparent comparison lets a string_view be looked up without building a
    // std::string.
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    const auto it = values.find(key);
    // Setting a key to the value it already has marks nothing, so a game that repeats the same
    // value each frame causes no commit.
    if (it != values.end() && it->second == value) return;
    if (it != values.end()) {
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
    MarkChanged(key);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    // A key missing from the map needs no write. One added and deleted between two Saves is still
    // marked; its DELETE then matches no row, which SQLite reports as success.
    if (it == values.end()) return;
    values.erase(it);
    MarkChanged(key);
}

// Only the key is recorded, because Write looks up the value at commit time. Setting a key to 1, 2
// and 3 between two Saves therefore writes one row, holding 3.
void SqliteKeyValueStore::MarkChanged(std::string_view key) {
    if (!unsaved.contains(key)) unsaved.emplace(key);
}

// Pairs come out sorted by key, the order of the map, and include changes not yet committed.
std::vector<std::pair<std::string, int>> SqliteKeyValueStore::All() const {
    return {values.begin(), values.end()};
}

bool SqliteKeyValueStore::SyncsEveryCommit() const {
    // The modes are asked of the live connection, so the answer shows what is in force and not
    // what was requested.
    SqliteStatement mode(db.get(), "PRAGMA journal_mode");
    SqliteStatement sync(db.get(), "PRAGMA synchronous");
    if (!mode.Ok() || !sync.Ok() || mode.Step() != SQLITE_ROW || sync.Step() != SQLITE_ROW) return false;
    constexpr int kFull = 2;
    return mode.ColumnText(0) == "wal" && sync.ColumnInt(0) >= kFull;
}

void SqliteKeyValueStore::Save() {
    if (unsaved.empty()) return;
    if (Clock::now() < nextTry) return;
    // The retry time is set even though no commit was tried, because reopening and configuring the
    // file may itself wait on a lock.
    if (!writable && !TryBecomeWritable()) {
        nextTry = Clock::now() + kRetryInterval;
        return;
    }
    // Must run before Commit: it may replace the connection and statements and add keys to the
    // unsaved set.
    RewriteIfRemoved();
    if (Commit()) {
        unsaved.clear();
        if (failing) Log::Info("Store " + path.string() + ": the waiting changes are saved again");
        failing = false;
        warning.clear();
        return;
    }
    // The error is logged at the first refusal of a run; `failing` keeps the retries that follow,
    // one a second, from repeating it.
    if (!failing) {
        Log::Error("Store " + path.string() + ": " + std::to_string(unsaved.size()) +
                   " changes cannot be saved (" + sqlite3_errmsg(db.get()) +
                   "); they are kept for this session and tried again every second");
    }
    failing = true;
    warning = "Progress cannot be saved right now; retrying";
    sqlite3_busy_timeout(db.get(), kRetryBusyTimeoutMs);
    nextTry = Clock::now() + kRetryInterval;
}

// Every change since the last commit, in one transaction: all of them reach the file or none.
bool SqliteKeyValueStore::Commit() {
    // The statements are empty after a failed rebuild or while the file is unwritable; this counts
    // as a refused commit, so the changes stay.
    if (!db || !upsert || !remove) return false;
    // IMMEDIATE takes the write lock at the start, so another writer is met before any row has
    // been changed.
    if (!Execute(db.get(), "BEGIN IMMEDIATE")) return false;
    for (const std::string& key : unsaved) {
        if (!Write(key)) {
            // Without the rollback the transaction would stay open and the next BEGIN would fail.
            Execute(db.get(), "ROLLBACK");
            return false;
        }
    }
    if (commitObserver) commitObserver(CommitStep::Written);
    // A COMMIT refused as busy leaves its transaction open, so this path needs a rollback too.
    if (!Execute(db.get(), "COMMIT")) {
        Execute(db.get(), "ROLLBACK");
        return false;
    }
    if (commitObserver) commitObserver(CommitStep::Durable);
    return true;
}

// A read-only connection is opened again read-write; a locked one finishes its set-up.
bool SqliteKeyValueStore::TryBecomeWritable() {
    SqliteFileCheck::Connection reopened;
    bool readOnly = false;
    // The new connection is built beside the old one, which stays in place if opening or set-up
    // fails.
    if (SqliteFileCheck::Connect(path, reopened, readOnly).Any() || readOnly) return false;
    sqlite3_busy_timeout(reopened.get(), kRetryBusyTimeoutMs);
    if (SqliteFileCheck::Configure(reopened.get()).Any()) return false;
    // Statements must be finalised before the assignment below closes the connection they were
    // prepared on.
    upsert.reset();
    remove.reset();
    db = std::move(reopened);
    if (!PrepareStatements()) return false;
    // The short wait was for the attempt alone; the commit that follows may wait up to 1000 ms for
    // a lock.
    sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
    writable = true;
    Log::Info("Store " + path.string() + " can be written again; the waiting changes are saved");
    return true;
}

// Writes into a file that was deleted under the open connection would reach no file anyone can
// open again: the store makes a new file at the path and writes all it holds into it.
void SqliteKeyValueStore::RewriteIfRemoved() {
    std::error_code error;
    // If the check itself fails, the file is taken as still present, so a passing error does not
    // trigger a rebuild.
    if (std::filesystem::exists(path, error) || error) return;
    upsert.reset();
    remove.reset();
    bool stillWritable = true;
    const Problem p = OpenHealthy(path, db, stillWritable);
    if (p.Any() || !stillWritable || !PrepareStatements()) {
        Log::Error("Store " + path.string() + " was removed during play and cannot be made again (" +
                   (p.Any() ? p.reason : std::string("the new file cannot be written")) + ")");
        return;
    }
    // The new file is empty, so unchanged keys must be written as well. With 30 values and one
    // waiting change to one of them, the next commit writes 30 rows.
    for (const auto& [key, value] : values) unsaved.insert(key);
    Log::Warning("Store " + path.string() + " was removed during play; it is written again with all progress");
}

// Writes the in-memory state of `key` (its value, or its absence) to the file.
bool SqliteKeyValueStore::Write(std::string_view key) {
    const auto it = values.find(key);
    // Absence from the map means the key was deleted. The DELETE has one parameter, so the value
    // is bound for the upsert alone.
    SqliteStatement& statement = it != values.end() ? *upsert : *remove;
    statement.BindText(1, key);
    if (it != values.end()) statement.BindInt(2, it->second);
    const int result = statement.Step();
    // Reset runs after a failed step too, because SQLite refuses new bindings on a statement that
    // has been stepped and not reset.
    statement.Reset();
    return result == SQLITE_DONE;
}

}  // namespace spool
