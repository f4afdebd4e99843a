#pragma once
// A prepared SQLite statement that finalises itself.
#include <cstdint>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace spool {

/// Owns one prepared statement of a connection; the connection must outlive it.
class SqliteStatement {
public:
    /// Prepares `sql` on `db`; check Ok() (on failure the connection's error message says why).
    SqliteStatement(sqlite3* db, std::string_view sql);

    /// Whether the statement was prepared.
    bool Ok() const { return statement != nullptr; }
    /// The SQLite result code of the preparation.
    int PrepareResult() const { return prepareResult; }

    /// Binds text to the 1-based parameter `index`; the text is copied.
    void BindText(int index, std::string_view text);
    /// Binds an integer to the 1-based parameter `index`.
    void BindInt(int index, std::int64_t value);
    /// Runs one step; returns the SQLite result code (SQLITE_ROW, SQLITE_DONE or an error).
    int Step();
    /// Makes the statement ready to run again and clears its bindings.
    void Reset();

    /// Column `column` of the current row as text (valid until the next Step or Reset).
    std::string_view ColumnText(int column) const;
    /// Column `column` of the current row as a 64-bit integer.
    std::int64_t ColumnInt(int column) const;
    /// Whether column `column` of the current row holds an integer.
    bool ColumnIsInteger(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> statement;
    int prepareResult = 0;
};

}  // namespace spool
