/*
 * Decides whether a save file can be used and prepares it for writing. The steps build on each
 * other: CheckPlace looks at the path before SQLite can create anything there, Connect opens it,
 * Diagnose checks integrity, owner and schema, and Configure makes the changes a healthy file
 * needs. Each step returns a Problem, empty when all went well, and FromResult sorts SQLite's
 * codes into damaged, unwritable and failed so that the kinds can be told apart.
 */
#include "platform/storage/SqliteFileCheck.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/storage/SqliteStatement.h"

namespace spool {
namespace {

using Problem = SqliteFileCheck::Problem;

// Marks files made by this store, so that a database of another program is not taken for ours.
constexpr int kApplicationId = 0x53504F4C;
constexpr int kBusyTimeoutMs = 1000;

Problem Damaged(std::string reason) {
    return {Problem::Kind::Damaged, std::move(reason)};
}

Problem Failed(std::string reason) {
    return {Problem::Kind::Failed, std::move(reason)};
}

// Every row of a one-column query as text; a failed step is reported as a problem.
Problem QueryColumn(sqlite3* db, const char* sql, const std::string& doing, std::vector<std::string>& rows) {
    // Rows are appended, so a caller that reuses the vector clears it first, as Diagnose does.
    SqliteStatement statement(db, sql);
    if (!statement.Ok()) return SqliteFileCheck::FromResult(statement.PrepareResult(), db, doing);
    int result = SQLITE_ROW;
    while ((result = statement.Step()) == SQLITE_ROW) rows.emplace_back(statement.ColumnText(0));
    if (result != SQLITE_DONE) return SqliteFileCheck::FromResult(result, db, doing);
    return {};
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void SqliteFileCheck::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

Problem SqliteFileCheck::FromResult(int result, sqlite3* db, const std::string& doing) {
    // There is no handle to ask when SQLite could not even allocate one, so the message then comes
    // from the code alone.
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    // Extended codes keep the basic code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    const int primary = result & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Damaged(doing + ": " + message);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY)
        return {Problem::Kind::Unwritable, doing + ": " + message};
    return Failed(doing + ": " + message);
}

Problem SqliteFileCheck::CheckPlace(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (status.type() == std::filesystem::file_type::directory) {
        return Failed("a folder stands where the save file belongs; move or rename the folder " +
                      path.string() + " and start again (nothing in it was touched)");
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return Failed("something that is not a file stands where the save file belongs; move or remove " +
                      path.string() + " and start again");
    }
    // The smallest database is one page of 512 bytes; a shorter file with no log beside it holds
    // nothing SQLite could read, and opening it would quietly begin a new database in its place.
    constexpr std::uintmax_t kSmallestDatabase = 512;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::error_code walError;
    // file_size returns the largest value on failure, so a missing log passes the first test and
    // only walError rules it out.
    const bool hasLog = std::filesystem::file_size(path.string() + "-wal", walError) > 0 && !walError;
    if (!error && size < kSmallestDatabase && !hasLog) {
        return Damaged("the file is " + std::to_string(size) + " bytes long, too short to hold a save");
    }
    return {};
}

Problem SqliteFileCheck::Connect(const std::filesystem::path& path, Connection& db, bool& readOnly) {
    sqlite3* raw = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before the result is tested, because a failed open can still leave a handle
    // to close.
    Connection opened(raw);
    if (result != SQLITE_OK) return FromResult(result, raw, "opening the file");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // A damaged file is kept exactly as found: no checkpoint may write into it when we close it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite may fall back to read-only access on a write-protected file and still report success.
    readOnly = sqlite3_db_readonly(raw, "main") == 1;
    db = std::move(opened);
    return {};
}

Problem SqliteFileCheck::Diagnose(sqlite3* db) {
    std::vector<std::string> rows;
    // Opening alone does not read the header; this first query does, so a file that is no database
    // shows up here.
    if (Problem p = QueryColumn(db, "SELECT count(*) FROM sqlite_schema", "reading the file", rows);
        p.Any()) {
        return p;
    }
    rows.clear();
    if (Problem p = QueryColumn(db, "PRAGMA integrity_check", "checking the file", rows); p.Any()) return p;
    // A sound file answers with the single row ok; otherwise the rows describe defects and only
    // the first is reported.
    if (rows.size() != 1 || rows[0] != "ok") {
        std::string first = rows.empty() ? std::string("no answer") : rows[0];
        std::replace(first.begin(), first.end(), '\n', ' ');  // keep the warning on one line
        return Damaged("the integrity check failed: " + first);
    }
    return CheckSchema(db);
}

Problem SqliteFileCheck::CheckSchema(sqlite3* db) {
    std::vector<std::string> ids;
    if (Problem p = QueryColumn(db, "PRAGMA application_id", "reading the file's owner", ids); p.Any())
        return p;
    // 0 is SQLite's default for a file nobody has marked, so new files pass; ids are compared as
    // decimal text.
    if (!ids.empty() && ids[0] != "0" && ids[0] != std::to_string(kApplicationId)) {
        return Damaged("the file belongs to another program (application id " + ids[0] + ")");
    }
    std::vector<std::string> tables;
    // An underscore matches any character in LIKE, so it is escaped to leave out only SQLite's own
    // sqlite_ tables.
    const char* sql =
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
    if (Problem p = QueryColumn(db, sql, "reading the tables", tables); p.Any()) return p;
    if (tables.empty()) return {};
    if (tables.size() != 1 || tables[0] != kTable) {
        return Damaged("wrong schema: expected only the table '" + std::string(kTable) + "', found '" +
                       tables[0] + "'" + (tables.size() > 1 ? " and others" : ""));
    }
    return CheckColumns(db);
}

Problem SqliteFileCheck::CheckColumns(sqlite3* db) {
    SqliteStatement statement(db, "SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid");
    if (!statement.Ok()) return FromResult(statement.PrepareResult(), db, "reading the columns");
    statement.BindText(1, kTable);
    std::string columns;
    int result = SQLITE_ROW;
    while ((result = statement.Step()) == SQLITE_ROW) {
        if (!columns.empty()) columns += ", ";
        columns += std::string(statement.ColumnText(0)) + " " + Upper(std::string(statement.ColumnText(1)));
        // pk is 0 for a column outside the primary key, so a text column named key inside it adds
        // "key TEXT KEY".
        if (statement.ColumnInt(2) != 0) columns += " KEY";
    }
    if (result != SQLITE_DONE) return FromResult(result, db, "reading the columns");
    const std::string expected = "key TEXT KEY, value INTEGER";
    if (columns != expected) {
        return Damaged("wrong schema: table '" + std::string(kTable) + "' has columns (" + columns +
                       "), expected (" + expected + ")");
    }
    return {};
}

Problem SqliteFileCheck::Execute(sqlite3* db, const char* sql, const std::string& doing) {
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) return FromResult(result, db, doing);
    return {};
}

Problem SqliteFileCheck::Configure(sqlite3* db) {
    std::vector<std::string> mode;
    if (Problem p = QueryColumn(db, "PRAGMA journal_mode = WAL", "switching to the write-ahead log", mode);
        p.Any()) {
        return p;
    }
    if (mode.empty() || mode[0] != "wal") {
        return Failed("the write-ahead log is not available here (journal mode stays '" +
                      (mode.empty() ? std::string() : mode[0]) + "')");
    }
    // FULL syncs the log at every commit: a write that returned survives a power cut.
    if (Problem p = Execute(db, "PRAGMA synchronous = FULL", "setting full sync"); p.Any()) return p;
    // One transaction makes the table and the application id appear together; IF NOT EXISTS leaves
    // existing progress alone.
    const std::string create =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS " +
        std::string(kTable) +
        " (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id = " +
        std::to_string(kApplicationId) +
        ";"
        "COMMIT;";
    if (Problem p = Execute(db, create.c_str(), "creating the table"); p.Any()) {
        // sqlite3_exec stops at the failing statement and can leave the transaction open; if BEGIN
        // itself failed, there is nothing to undo and the error from this call is ignored.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return p;
    }
    // Reached only when the setup succeeded: closing may fold the log into the file again, which
    // Connect had turned off.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

}  // namespace spool
