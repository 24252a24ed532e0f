/*
 * Streams rows into one table through COPY's text form. The constructor puts the connection into
 * copy-in mode, row() turns values into escaped, tab-separated lines in a buffer, and finish()
 * sends what is left and reads the server's verdict on the rows. The connection serves the COPY
 * alone from the constructor to the end of finish(). A separate helper moves a table's ID sequence
 * once rows have come in with IDs of their own.
 */
#include "server/postgres/pg_copy.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::string connectionError(PgConnection& connection) {
    std::string message = PQerrorMessage(connection.get());
    // libpq ends its messages with a newline, which would split the exception's text.
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    return message;
}

// COPY's text form: a backslash, tab, newline and carriage return are escaped.
void appendCopyText(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
}

} // namespace

PgCopyIn::PgCopyIn(PgConnection& connection, const std::string& table, const std::string& columns)
    : m_connection(connection) {
    PgResult started(
        PQexec(connection.get(), ("COPY " + table + " (" + columns + ") FROM STDIN").c_str()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        throw PgError({}, "cannot copy into " + table + ": " + connectionError(connection));
}

void PgCopyIn::row(const std::vector<SqlValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            m_buffer.push_back('\t');
        const SqlValue& value = values[i];
        if (const auto* text = std::get_if<std::string>(&value)) {
            if (text->find('\0') != std::string::npos)
                throw std::runtime_error(
                    "a text holds the character U+0000, which PostgreSQL cannot store");
            appendCopyText(m_buffer, *text);
        } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            m_buffer += std::to_string(*integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            m_buffer += pgFloatText(*real);
        } else {
            // \N is COPY's mark for NULL. A text that itself reads \N goes out as \\N, since
            // appendCopyText() doubles its backslash, so the two stay apart.
            m_buffer += "\\N";
        }
    }
    m_buffer.push_back('\n');
    // Past 1 MiB (1 << 20 bytes) the buffer is sent early, so it holds about that much plus one
    // row however many rows come.
    if (m_buffer.size() > (1u << 20))
        flush();
}

void PgCopyIn::flush() {
    if (!m_buffer.empty() &&
        PQputCopyData(m_connection.get(), m_buffer.data(), static_cast<int>(m_buffer.size())) != 1)
        throw PgError({}, "copy failed: " + connectionError(m_connection));
    m_buffer.clear();
}

void PgCopyIn::finish() {
    flush();
    if (PQputCopyEnd(m_connection.get(), nullptr) != 1)
        throw PgError({}, "copy failed: " + connectionError(m_connection));
    // libpq reports the end of a command by a null result, so results are read until then. The
    // COPY's own result arrives here, with an error status when a row was refused.
    for (PGresult* raw; (raw = PQgetResult(m_connection.get())) != nullptr;) {
        PgResult result(raw);
        if (PQresultStatus(raw) != PGRES_COMMAND_OK) {
            const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
            const char* message = PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY);
            throw PgError(state ? state : "",
                          std::string("copy failed: ") + (message ? message : "unknown error"));
        }
    }
}

void advancePgSequence(PgConnection& connection, const std::string& table, std::int64_t atLeast) {
    // The largest of the highest ID, atLeast and 1 counts as used: with IDs up to 40 and atLeast
    // 55 the next ID is 56. The 1 covers an empty table, because a sequence starts at 1 by default
    // and refuses 0.
    connection.exec("SELECT setval(pg_get_serial_sequence($1, 'id'), GREATEST((SELECT "
                    "coalesce(max(ID), 0) FROM " +
                        table + "), $2, 1))",
                    PgParams().add(std::string_view(table)).add(atLeast));
}
