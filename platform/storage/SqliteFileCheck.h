#pragma once
// Opening a save file with SQLite and telling a damaged file from one that cannot be reached.
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

namespace spool {

/// The steps that turn a path into a connection ready for the key-value table.
class SqliteFileCheck {
public:
    /// Closes a connection when its owner goes.
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    /// An open connection.
    using Connection = std::unique_ptr<sqlite3, Closer>;

    /// What stands in the way of using a file: nothing, damage (the file must be moved aside and
    /// replaced), a failure to reach it at all (the file is left alone), or a file that may be
    /// read but not written now (locked by another program, read-only).
    struct Problem {
        enum class Kind { None, Damaged, Failed, Unwritable };
        Kind kind = Kind::None;
        std::string reason;

        bool Any() const { return kind != Kind::None; }
    };

    /// The table that holds the keys and values.
    static constexpr const char* kTable = "entries";

    /// Opens (or creates) the file read-write, or only for reading when it cannot be written
    /// (`readOnly` says which); on failure `db` stays empty and the problem says why.
    static Problem Connect(const std::filesystem::path& path, Connection& db, bool& readOnly);
    /// Refuses a path that cannot be a save file before SQLite touches it: a folder or other
    /// non-file in its place (a failure, with advice), or a file too short to be a database
    /// (damage: SQLite would silently start a new one over it).
    static Problem CheckPlace(const std::filesystem::path& path);
    /// Reads the whole file: it must be a database that passes the integrity check and holds only
    /// our table (or nothing yet).
    static Problem Diagnose(sqlite3* db);
    /// Switches to the write-ahead log with a full sync at every commit and creates the table.
    static Problem Configure(sqlite3* db);
    /// Classifies an SQLite result code: corruption and "not a database" are damage, locks and
    /// read-only files leave the file unwritable, the rest (permissions, I/O, a full disk) are
    /// failures.
    static Problem FromResult(int result, sqlite3* db, const std::string& doing);

private:
    static Problem CheckSchema(sqlite3* db);
    static Problem CheckColumns(sqlite3* db);
    static Problem Execute(sqlite3* db, const char* sql, const std::string& doing);
};

}  // namespace spool
