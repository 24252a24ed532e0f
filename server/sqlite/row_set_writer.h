#pragma once

#include "server/sqlite/sqlite_db.h"
#include "server/storage/row_set.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Writes a prepared client statement's rows straight from the column values: integers as
/// JSON integers, floats in shortest round-trip form, texts escaped, NULL (and blobs) as
/// null. `fields` names the columns; when empty, the statement's own column names are used.
/// The fields must outlive the writer.
class RowSetWriter {
public:
    RowSetWriter(sqlite3* db, sqlite3_stmt* statement, std::vector<std::string_view> fields,
                 RowSetLimits limits);

    /// Steps the statement until `out` has grown by a piece or the statement is done (then
    /// the answer's end is written too); false once the answer is complete. Throws ApiError
    /// 400 past the memory bound or on a time-out.
    bool writePiece(std::string& out);

private:
    void writeHead(std::string& out);
    void writeCell(std::string& out, int column, std::size_t start);

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    std::vector<std::string_view> m_fields;
    RowSetLimits m_limits;
    int m_columns = 0;
    bool m_started = false;
    bool m_done = false;
    bool m_anyRow = false;
};
