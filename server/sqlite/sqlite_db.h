#pragma once

#include "server/storage/storage_error.h"

#include <cstdint>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>

// Thin owners of SQLite's C handles. Every failure throws SqliteError, which the HTTP layer
// reports as a storage failure unless a caller translated it first.

/// A failed SQLite call, with its result code.
class SqliteError : public StorageError {
public:
    SqliteError(int code, const std::string& message) : StorageError(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, SqliteCloser>;

/// Opens (or with SQLITE_OPEN_CREATE creates) a database; throws on failure.
DbHandle openDatabase(const std::string& path, int flags);
/// Runs one or more statements that return no rows; throws on failure.
void execSql(sqlite3* db, const char* sql);
/// Throws SqliteError for `rc` unless it is SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
void checkSqlite(sqlite3* db, int rc);

/// A prepared statement. Bind indexes count from 1, as in SQLite.
class Statement {
public:
    Statement() = default;
    /// Prepares exactly the text given; throws on a syntax error.
    Statement(sqlite3* db, std::string_view sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    /// Takes ownership of a statement prepared elsewhere.
    static Statement adopt(sqlite3* db, sqlite3_stmt* stmt);

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

    void bindInt(int index, std::int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view value);
    /// Binds the text without a copy: it must stay in place, unchanged, until reset() (which
    /// clears the bindings) or the statement's end. Only step() reads it.
    void bindLastingText(int index, std::string_view value);
    void bindBlob(int index, const void* data, std::size_t size);
    void bindNull(int index);

    /// True while a row is available; false when done. Throws on failure.
    bool step();
    /// Ready for new bindings and another run.
    void reset();

    std::int64_t columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double columnDouble(int column) const { return sqlite3_column_double(m_stmt, column); }
    std::string columnText(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

/// Opens an immediate transaction and rolls it back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    sqlite3* m_db;
    bool m_open = true;
};
