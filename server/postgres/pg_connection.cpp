/*
 * Wraps libpq: parameters go out as text, results are read back from text, and failed statements
 * and connections become PgError. run(), exec() and execOnce() reopen a lost connection through
 * ensureOpen() and pass what libpq returns to check(). connect() begins a new session, so it
 * forgets the prepared statements and applies the output forms and remembered settings again.
 * PgTransaction brackets such calls and rolls back unless commit() went through.
 */
#include "server/postgres/pg_connection.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string errorOf(PGconn* conn) {
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

} // namespace

std::int64_t PgResult::integer(int row, int column) const {
    const std::string_view value = text(row, column);
    std::int64_t number = 0;
    // Booleans arrive as t and f. The f is no number, so from_chars() leaves the 0, as it does for
    // empty text.
    if (value == "t")
        return 1;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

double PgResult::real(int row, int column) const {
    return std::strtod(PQgetvalue(m_result.get(), row, column), nullptr);
}

std::int64_t PgResult::affected() const {
    // libpq gives an empty string for commands that have no row count, which becomes 0 here.
    const char* count = PQcmdTuples(m_result.get());
    return count && *count ? std::strtoll(count, nullptr, 10) : 0;
}

std::string pgFloatText(double value) {
    char buffer[64];
    // Without a precision, to_chars() writes the shortest digits that read back as the same
    // double: 0.1 stays 0.1.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

PgParams& PgParams::add(const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        m_values.emplace_back(std::to_string(*integer));
    else if (const auto* number = std::get_if<double>(&value))
        m_values.emplace_back(pgFloatText(*number));
    else if (const auto* text = std::get_if<std::string>(&value))
        m_values.emplace_back(*text);
    else
        m_values.emplace_back(std::nullopt);
    return *this;
}

std::string pgByteaText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Writes PostgreSQL's hex form: the bytes 0x01 0xAB become \x01ab.
    std::string text = "\\x";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0F]);
    }
    return text;
}

PgParams& PgParams::addBytes(std::string_view bytes) {
    m_values.emplace_back(pgByteaText(bytes));
    return *this;
}

// The pointers lead into m_values and are rebuilt on each call, so use them before the next add()
// or values(). A null pointer is how libpq is told of an SQL NULL.
const char* const* PgParams::values() const {
    m_pointers.clear();
    for (const auto& value : m_values)
        m_pointers.push_back(value ? value->c_str() : nullptr);
    return m_pointers.data();
}

std::string pgDecodeBytea(std::string_view text) {
    if (!text.starts_with("\\x"))
        return std::string(text);
    // Setting bit 0x20 folds A-F to a-f, so both cases decode: "4A" is 4 * 16 + 10 = 74. Input
    // must be hex digits, as nothing checks them.
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1])));
    return bytes;
}

// PQconninfoParse() reports only what the string itself says, so a password from PGPASSWORD does
// not trip this. An empty password counts as none.
void refusePasswordInUri(const std::string& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
    if (!options) {
        std::string message = error ? error : "not a valid PostgreSQL URI";
        PQfreemem(error);
        throw std::runtime_error("cannot read the database URI: " + message);
    }
    bool hasPassword = false;
    for (PQconninfoOption* option = options; option->keyword; ++option)
        if (std::string_view(option->keyword) == "password" && option->val && *option->val)
            hasPassword = true;
    // Freed before the throw below, which would otherwise leak the list.
    PQconninfoFree(options);
    if (hasPassword)
        throw std::runtime_error(
            "the database URI holds a password, which every user of this machine can read "
            "on the command line; put it in PGPASSWORD or ~/.pgpass instead");
}

std::string pgUriUser(const std::string& uri) {
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), nullptr);
    std::string user;
    if (options) {
        for (PQconninfoOption* option = options; option->keyword; ++option)
            if (std::string_view(option->keyword) == "user" && option->val)
                user = option->val;
        PQconninfoFree(options);
    }
    if (user.empty()) {
        // libpq's own default: PGUSER, else the operating-system user.
        PQconninfoOption* defaults = PQconndefaults();
        for (PQconninfoOption* option = defaults; option && option->keyword; ++option)
            if (std::string_view(option->keyword) == "user" && option->val)
                user = option->val;
        PQconninfoFree(defaults);
    }
    return user;
}

PgConnection::PgConnection(const std::string& uri, const std::string& user)
    : m_uri(uri), m_user(user) {
    refusePasswordInUri(uri);
    // Settled once here, so that every reconnect uses the same role.
    if (m_user.empty())
        m_user = pgUriUser(uri);
    connect();
}

PgConnection::~PgConnection() {
    PQfinish(m_conn);
}

void PgConnection::connect() {
    const char* keywords[] = {"dbname", "user", "application_name", nullptr};
    const char* values[] = {m_uri.c_str(), m_user.c_str(), "tessary-server", nullptr};
    PQfinish(m_conn);
    m_prepared.clear();
    // The final 1 makes libpq expand the URI given as dbname. The user comes after it in the list
    // and so overrides the one in the URI.
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        std::string message = m_conn ? errorOf(m_conn) : "out of memory";
        throw PgError({}, "cannot connect to the database as " + m_user + ": " + message);
    }
    // Fixed output forms, whatever the server's defaults: shortest round-trip floats, ISO
    // dates, UTF-8.
    run("SET extra_float_digits = 1; SET client_encoding = 'UTF8'; SET DateStyle = 'ISO'");
    // Names and values go into the SQL as they are, so the caller must pass them already quoted
    // where SQL needs it.
    for (const auto& [name, value] : m_sessionSettings)
        run(("SET " + name + " = " + value).c_str());
}

void PgConnection::setSessionSetting(const std::string& name, const std::string& value) {
    m_sessionSettings[name] = value;
    run(("SET " + name + " = " + value).c_str());
}

void PgConnection::ensureOpen() {
    // PQstatus() sends nothing; it tells what libpq last learned. A dropped connection therefore
    // usually fails one statement first, and the next call reconnects.
    if (PQstatus(m_conn) != CONNECTION_OK)
        connect();
}

PgResult PgConnection::check(PGresult* raw) {
    PgResult result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return result;
    // Both strings point into raw, which result holds until the error is built. Without a raw
    // result there is no SQLSTATE, and the message comes from the connection.
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = raw ? PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    throw PgError(state ? state : "", primary ? primary : errorOf(m_conn));
}

// PQexec() accepts several statements separated by semicolons, as connect() uses it, and returns
// the last result. exec() takes one statement only.
PgResult PgConnection::run(const char* sql) {
    ensureOpen();
    return check(PQexec(m_conn, sql));
}

PgResult PgConnection::exec(const std::string& sql, const PgParams& params) {
    ensureOpen();
    // The SQL text is the cache key, so values belong in params: a text that varies with them
    // would be prepared anew each time.
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // Field-list updates make one statement per set of fields; keep the set bounded.
        if (m_prepared.size() >= 512) {
            run("DEALLOCATE ALL");
            m_prepared.clear();
        }
        // Entries leave the map only all together, so its size is an unused number: s0 up to s511,
        // then s0 again.
        std::string name = "s" + std::to_string(m_prepared.size());
        check(PQprepare(m_conn, name.c_str(), sql.c_str(), 0, nullptr));
        it = m_prepared.emplace(sql, std::move(name)).first;
    }
    return check(PQexecPrepared(m_conn, it->second.c_str(), params.count(), params.values(),
                                nullptr, nullptr, 0));
}

// For texts not worth keeping: it prepares no named statement and leaves the cache of exec()
// alone.
PgResult PgConnection::execOnce(const std::string& sql, const PgParams& params) {
    ensureOpen();
    return check(PQexecParams(m_conn, sql.c_str(), params.count(), nullptr, params.values(),
                              nullptr, nullptr, 0));
}

PgTransaction::PgTransaction(PgConnection& connection, const char* begin)
    : m_connection(connection) {
    m_connection.run(begin);
}

PgTransaction::~PgTransaction() {
    // Below, PQexec() is called directly because run() could reconnect or throw, and a destructor
    // must do neither.
    if (!m_open)
        return;
    // A lost connection has rolled back already.
    if (PQstatus(m_connection.get()) == CONNECTION_OK)
        PQclear(PQexec(m_connection.get(), "ROLLBACK"));
}

void PgTransaction::commit() {
    m_connection.run("COMMIT");
    // Reached only when COMMIT did not throw; otherwise the destructor still tries to roll back.
    m_open = false;
}
