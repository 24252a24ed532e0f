#include "server/row_set_writer.h"

#include "model/json_text.h"
#include "server/api_error.h"
#include "server/read_guard.h"

namespace {

ApiError answerTooLarge() { return badRequest("the answer is larger than the server sends at once"); }

} // namespace

std::string writeRowSet(sqlite3* db, Statement& statement, const std::vector<std::string_view>& fields,
                        const RowSetLimits& limits) {
    sqlite3_stmt* stmt = statement.get();
    const int columns = sqlite3_column_count(stmt);
    std::string out;
    out.reserve(4096);
    out.append("{\"fields\":[");
    for (int c = 0; c < columns; ++c) {
        if (c)
            out.push_back(',');
        if (static_cast<std::size_t>(c) < fields.size())
            appendJsonString(out, fields[static_cast<std::size_t>(c)]);
        else
            appendJsonString(out, sqlite3_column_name(stmt, c));
    }
    out.append("],\"rows\":[");
    std::size_t rows = 0;
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throwClientStepError(db, rc);
        if (++rows > limits.maxRows)
            throw badRequest("the answer holds more rows than the server sends at once");
        if (rows > 1)
            out.push_back(',');
        out.push_back('[');
        for (int c = 0; c < columns; ++c) {
            if (c)
                out.push_back(',');
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                appendJsonInt(out, sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                appendJsonDouble(out, sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                if (!text)
                    throwClientStepError(db, sqlite3_errcode(db)); // out of memory
                if (out.size() + size > limits.maxBytes)
                    throw answerTooLarge();
                appendJsonString(out, std::string_view(text, size));
                break;
            }
            default:
                out.append("null");
            }
            // Checked per cell: a row of many long texts must not build its whole self first.
            if (out.size() > limits.maxBytes)
                throw answerTooLarge();
        }
        out.push_back(']');
    }
    out.append("]}");
    return out;
}
