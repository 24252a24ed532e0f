/*
 * Turns a prepared statement's rows into one JSON object, a head of column names and then an array
 * of row arrays, handed out in pieces. The caller repeats writePiece until it returns false: the
 * first call writes the head, and later ones go on stepping the statement where the last one
 * stopped. The flags for started, done and any row carry the state between calls, so the buffer
 * may be emptied in between.
 */
#include "server/sqlite/row_set_writer.h"

#include "model/json_text.h"
#include "server/sqlite/read_guard.h"
#include "server/storage/api_error.h"

#include <algorithm>

namespace {

ApiError answerTooLarge() {
    return badRequest("the answer is larger than the server sends at once");
}

} // namespace

RowSetWriter::RowSetWriter(sqlite3* db, sqlite3_stmt* statement,
                           std::vector<std::string_view> fields, RowSetLimits limits)
    : m_db(db), m_statement(statement), m_fields(std::move(fields)), m_limits(limits),
      m_columns(sqlite3_column_count(statement)) {}

void RowSetWriter::writeHead(std::string& out) {
    out.append("{\"fields\":[");
    for (int c = 0; c < m_columns; ++c) {
        if (c)
            out.push_back(',');
        if (static_cast<std::size_t>(c) < m_fields.size())
            appendJsonString(out, m_fields[static_cast<std::size_t>(c)]);
        else
            appendJsonString(out, sqlite3_column_name(m_statement, c));
    }
    out.append("],\"rows\":[");
}

void RowSetWriter::writeCell(std::string& out, int column, std::size_t start) {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        appendJsonInt(out, sqlite3_column_int64(m_statement, column));
        break;
    case SQLITE_FLOAT:
        appendJsonDouble(out, sqlite3_column_double(m_statement, column));
        break;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // Asked for after the text: sqlite3_column_text settles the value as UTF-8, and this then
        // counts the bytes of that form.
        auto size = static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column));
        if (!text)
            throwClientStepError(m_db, sqlite3_errcode(m_db)); // out of memory
        // Checked before escaping too: an escaped text can grow to six times its size.
        if (out.size() - start + size > m_limits.maxBytes)
            throw answerTooLarge();
        appendJsonString(out, std::string_view(text, size));
        break;
    }
    default:
        out.append("null");
    }
    // Checked per cell: a row of many long texts must not build its whole self first.
    if (out.size() - start > m_limits.maxBytes)
        throw answerTooLarge();
}

bool RowSetWriter::writePiece(std::string& out) {
    if (m_done)
        return false;
    // Growth is measured from here, so maxBytes bounds what one call adds, not the whole answer.
    const std::size_t start = out.size();
    if (!m_started) {
        writeHead(out);
        m_started = true;
    }
    // Under a small memory bound the pieces shrink, so that a piece of short rows fits it.
    const std::size_t piece = std::min(m_limits.pieceBytes, m_limits.maxBytes / 2);
    // Looked at between rows only, so a row once begun is finished: with maxBytes 1000 and a
    // larger pieceBytes the piece is 500, and a row begun at 499 may still grow to the 1000 that
    // writeCell allows.
    while (out.size() - start < piece) {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            out.append("]}");
            m_done = true;
            return false;
        }
        if (rc != SQLITE_ROW)
            throwClientStepError(m_db, rc);
        // Kept across calls: the first row of a later piece needs its comma too.
        if (m_anyRow)
            out.push_back(',');
        m_anyRow = true;
        out.push_back('[');
        for (int c = 0; c < m_columns; ++c) {
            if (c)
                out.push_back(',');
            writeCell(out, c, start);
        }
        out.push_back(']');
    }
    return true;
}
