/*
 * Wraps SQLite's C calls so that result codes become exceptions and handles are released by
 * destructors. A connection comes from openDatabase; Statement and Transaction only borrow it, so
 * it must outlive them. A statement is bound, stepped until false, and reset before it is bound
 * again. A transaction not committed is rolled back when its scope ends, which makes an exception
 * between the two undo the work.
 */
#include "server/sqlite/sqlite_db.h"

#include <utility>

DbHandle openDatabase(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection: two threads must not use it at
    // the same time.
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the code is checked, since SQLite usually gives a handle even when opening
    // fails, and it must be closed. The handle is null only when there was no memory for it.
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw SqliteError(rc, "cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

void checkSqlite(sqlite3* db, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw SqliteError(rc, sqlite3_errmsg(db));
}

void execSql(sqlite3* db, const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // Copied first, because the message belongs to SQLite and is freed before the throw.
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
    // The length is passed, so the view needs no terminating zero. With no tail pointer, text
    // after the first statement is ignored.
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    checkSqlite(db, rc);
}

Statement Statement::adopt(sqlite3* db, sqlite3_stmt* stmt) {
    Statement statement;
    statement.m_db = db;
    statement.m_stmt = stmt;
    return statement;
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::bindInt(int index, std::int64_t value) {
    checkSqlite(m_db, sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bindDouble(int index, double value) {
    checkSqlite(m_db, sqlite3_bind_double(m_stmt, index, value));
}

// SQLite copies the text here, so the caller's may go at once. A view whose data pointer is null
// binds NULL, not an empty text.
void Statement::bindText(int index, std::string_view value) {
    checkSqlite(m_db, sqlite3_bind_text64(m_stmt, index, value.data(), value.size(),
                                          SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindLastingText(int index, std::string_view value) {
    checkSqlite(m_db, sqlite3_bind_text64(m_stmt, index, value.data(), value.size(), SQLITE_STATIC,
                                          SQLITE_UTF8));
}

void Statement::bindBlob(int index, const void* data, std::size_t size) {
    checkSqlite(m_db, sqlite3_bind_blob64(m_stmt, index, data, size, SQLITE_TRANSIENT));
}

void Statement::bindNull(int index) {
    checkSqlite(m_db, sqlite3_bind_null(m_stmt, index));
}

bool Statement::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqliteError(rc, sqlite3_errmsg(m_db));
}

void Statement::reset() {
    // The code is dropped: it only repeats the failure of the last run, which step() has already
    // thrown.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

std::string Statement::columnText(int column) const {
    const auto* text = sqlite3_column_text(m_stmt, column);
    // NULL reads as an empty text; a caller that must tell them apart asks for the column's type.
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

Transaction::Transaction(sqlite3* db) : m_db(db) {
    // IMMEDIATE takes the write lock now, so a busy database fails here and not at a later write.
    execSql(db, "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (m_open)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    execSql(m_db, "COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    m_open = false;
}
