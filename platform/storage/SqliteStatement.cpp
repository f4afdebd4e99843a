/*
 * Wraps one SQLite statement from preparation through binding, stepping and reading columns to its
 * release, passing step results back to the caller.
 */
#include "platform/storage/SqliteStatement.h"

#include <sqlite3.h>

namespace spool {

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed along, so the SQL needs no terminating zero.
    prepareResult = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    statement.reset(raw);
    if (prepareResult != SQLITE_OK) statement.reset();
}

void SqliteStatement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call.
    sqlite3_bind_text(statement.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::BindInt(int index, std::int64_t value) {
    sqlite3_bind_int64(statement.get(), index, value);
}

int SqliteStatement::Step() {
    return sqlite3_step(statement.get());
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement.get());
    // Resetting alone would keep the old bindings.
    sqlite3_clear_bindings(statement.get());
}

std::string_view SqliteStatement::ColumnText(int column) const {
    // Text is fetched before its length, because the fetch may convert the value.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
    // An SQL NULL reads as empty text.
    if (text == nullptr) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement.get(), column))};
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
    // SQLite converts other types, so text like "abc" gives 0.
    return sqlite3_column_int64(statement.get(), column);
}

bool SqliteStatement::ColumnIsInteger(int column) const {
    return sqlite3_column_type(statement.get(), column) == SQLITE_INTEGER;
}

}  // namespace spool
