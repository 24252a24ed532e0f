#pragma once

#include "server/postgres/pg_connection.h"

#include <string>
#include <vector>

/// Rows into one table by COPY FROM STDIN: one round trip for any number of rows.
class PgCopyIn {
public:
    /// Starts COPY TABLE (COLUMNS) FROM STDIN; `columns` is a comma-separated list.
    PgCopyIn(PgConnection& connection, const std::string& table, const std::string& columns);
    /// Queues one row, its values in the order of the columns.
    void row(const std::vector<SqlValue>& values);
    /// Sends the rest and ends the COPY; throws PgError when the database refused a row.
    void finish();

private:
    void flush();

    PgConnection& m_connection;
    std::string m_buffer;
};

/// Moves the table's ID sequence past every ID in it and past `atLeast`, so that an add
/// after rows inserted with their IDs never takes one of theirs (nor one handed out before).
void advancePgSequence(PgConnection& connection, const std::string& table, std::int64_t atLeast);
