#pragma once
// Direct SQLite access for tests that look at a save file behind the store's back.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace spool {

/// A plain SQLite connection to a file, closed with the object.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        }
        if (db != nullptr) sqlite3_busy_timeout(db, 5000);
    }
    ~RawDatabase() { sqlite3_close_v2(db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    /// Runs statements; returns "" or SQLite's error message.
    std::string Execute(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return "";
        std::string text = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return text.empty() ? "error" : text;
    }

    /// The first column of every row of a query, as text; an error comes back as one "error: ..." row.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            return {std::string("error: ") + sqlite3_errmsg(db)};
        }
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            rows.emplace_back(text != nullptr ? text : "NULL");
        }
        if (result != SQLITE_DONE) rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return rows;
    }

    /// The key-value table as a map (as the store writes it).
    std::map<std::string, long long> Entries() {
        std::map<std::string, long long> entries;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &statement, nullptr) != SQLITE_OK) {
            return entries;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            entries[key != nullptr ? key : ""] = sqlite3_column_int64(statement, 1);
        }
        sqlite3_finalize(statement);
        return entries;
    }

    sqlite3* db = nullptr;
    std::string error;
};

}  // namespace spool
