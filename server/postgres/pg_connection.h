#pragma once

#include "server/storage/sql_value.h"
#include "server/storage/storage_error.h"

#include <cstdint>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Thin owners of libpq's handles. Every failure throws PgError with the server's SQLSTATE,
// which callers may translate (a client text's syntax error is the client's fault).

/// A failed PostgreSQL call; `sqlState` is the five-character SQLSTATE, empty when the
/// connection itself failed.
class PgError : public StorageError {
public:
    PgError(std::string sqlState, const std::string& message)
        : StorageError(message), m_sqlState(std::move(sqlState)) {}
    const std::string& sqlState() const { return m_sqlState; }
    bool metAnotherWrite() const override {
        return m_sqlState == "40001" || m_sqlState == "40P01" || m_sqlState == "55P03";
    }

private:
    std::string m_sqlState;
};

struct PgResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
/// A query's result; rows and columns count from 0.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* result) : m_result(result) {}

    PGresult* get() const { return m_result.get(); }
    int rows() const { return PQntuples(m_result.get()); }
    int columns() const { return PQnfields(m_result.get()); }
    bool isNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) != 0; }
    std::string_view text(int row, int column) const {
        return {PQgetvalue(m_result.get(), row, column),
                static_cast<std::size_t>(PQgetlength(m_result.get(), row, column))};
    }
    std::int64_t integer(int row, int column) const;
    double real(int row, int column) const;
    /// Rows an INSERT, UPDATE or DELETE touched.
    std::int64_t affected() const;

private:
    std::unique_ptr<PGresult, PgResultFree> m_result;
};

/// Parameters of one statement in libpq's text form; a null pointer is SQL NULL.
class PgParams {
public:
    PgParams& add(const SqlValue& value);
    PgParams& add(std::int64_t value) { return add(SqlValue{value}); }
    PgParams& add(std::string_view text) { return add(SqlValue{std::string(text)}); }
    PgParams& add(const std::string& text) { return add(SqlValue{text}); }
    PgParams& add(const char* text) { return add(SqlValue{std::string(text)}); }
    /// Raw bytes as a bytea.
    PgParams& addBytes(std::string_view bytes);

    int count() const { return static_cast<int>(m_values.size()); }
    const char* const* values() const;

private:
    std::vector<std::optional<std::string>> m_values;
    mutable std::vector<const char*> m_pointers;
};

/// The text form of a float that reads back as the same double.
std::string pgFloatText(double value);
/// Bytes in a bytea's hex text form (\x and two hex digits a byte).
std::string pgByteaText(std::string_view bytes);
/// Bytes of a bytea in PostgreSQL's hex output form (\x...).
std::string pgDecodeBytea(std::string_view text);

/// One connection. Statements given to exec() by the server are prepared once per text and
/// reused; client texts go through execOnce() unprepared.
class PgConnection {
public:
    /// Connects with a libpq URI; `user`, when given, replaces the URI's user. The password
    /// comes from libpq's own sources (PGPASSWORD, the password file).
    PgConnection(const std::string& uri, const std::string& user = {});
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PGconn* get() const { return m_conn; }
    /// Reconnects when the connection was lost (a restarted database, a killed backend).
    void ensureOpen();

    /// Runs one or more statements of the server's own without parameters.
    PgResult run(const char* sql);
    /// Runs a server statement with parameters, prepared on first use.
    PgResult exec(const std::string& sql, const PgParams& params = {});
    /// Runs a text once with parameters, unprepared (client texts: no cache growth).
    PgResult execOnce(const std::string& sql, const PgParams& params = {});

    /// Sets a run-time setting (SET name = value) now and again on every reconnection, so
    /// that a lost connection does not come back with the server's default.
    void setSessionSetting(const std::string& name, const std::string& value);

    const std::string& userName() const { return m_user; }
    int backendPid() const { return PQbackendPID(m_conn); }

private:
    PgResult check(PGresult* result);
    void connect();

    std::string m_uri;
    std::string m_user;
    PGconn* m_conn = nullptr;
    std::map<std::string, std::string, std::less<>> m_prepared; // text -> statement name
    std::map<std::string, std::string> m_sessionSettings;       // name -> value, set on connect
};

/// BEGIN on construction, ROLLBACK on destruction unless committed.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection, const char* begin = "BEGIN");
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    ~PgTransaction();
    void commit();

private:
    PgConnection& m_connection;
    bool m_open = true;
};

/// Throws std::runtime_error when the URI carries a password: a password on the command line
/// is visible to every user of the machine.
void refusePasswordInUri(const std::string& uri);
/// The user the URI connects as (libpq's default when it names none).
std::string pgUriUser(const std::string& uri);
