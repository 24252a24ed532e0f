/*
 * Copies an SQLite records file into a PostgreSQL database within one transaction.
 * copySqliteToPostgres checks both schemas first, then sends the tables through copyTable, which
 * refuses a target that already has rows. Copied rows bring their own IDs, so the sequences that
 * hand out new ones are moved on afterwards. The journal is copied as it stands or, if the file
 * has none and a journal is kept, built from the records by journalCopiedRecords. The commit comes
 * last, so an error on the way leaves the target as it was.
 */
#include "server/commands/copy_command.h"

#include "model/schema.h"
#include "server/postgres/pg_copy.h"
#include "server/postgres/pg_journal.h"
#include "server/postgres/pg_schema.h"
#include "server/sqlite/schema_migrations.h"
#include "server/sqlite/sqlite_db.h"
#include "server/sqlite/sqlite_journal.h"
#include "server/storage/journal.h"

#include <stdexcept>
#include <vector>

namespace {

long long copyTable(sqlite3* db, PgConnection& pg, const std::string& table,
                    const std::string& columns) {
    if (pg.exec("SELECT 1 FROM " + table + " LIMIT 1").rows() > 0)
        throw std::runtime_error("table " + table +
                                 " of the PostgreSQL database is not empty; copy needs a database "
                                 "that init made and nothing else wrote to");
    Statement rows(db, "SELECT " + columns + " FROM " + table);
    // The same column list serves the SELECT and the COPY, so values match by position.
    PgCopyIn copy(pg, table, columns);
    long long count = 0;
    std::vector<SqlValue> values;
    while (rows.step()) {
        values.clear();
        const int n = sqlite3_column_count(rows.get());
        for (int c = 0; c < n; ++c) {
            // SQLite types each value, not the column, so the type is asked for in every row.
            switch (sqlite3_column_type(rows.get(), c)) {
            case SQLITE_INTEGER:
                values.emplace_back(std::int64_t{rows.columnInt(c)});
                break;
            case SQLITE_FLOAT:
                values.emplace_back(rows.columnDouble(c));
                break;
            case SQLITE_TEXT:
                values.emplace_back(rows.columnText(c));
                break;
            case SQLITE_BLOB:
                // bytea in COPY's text form (its backslash escaped by PgCopyIn).
                values.emplace_back(pgByteaText(std::string_view(
                    static_cast<const char*>(sqlite3_column_blob(rows.get(), c)),
                    static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), c)))));
                break;
            default:
                values.emplace_back(std::monostate{});
            }
        }
        copy.row(values);
        ++count;
    }
    // The COPY has to end before the connection can take another command, such as the next table's
    // check.
    copy.finish();
    return count;
}

std::string columnList(const TableInfo& table) {
    std::string list;
    for (const auto& column : table.columns)
        list += (list.empty() ? "" : ", ") + std::string(column.name);
    return list;
}

// A file whose records were all written before it kept a journal: the copy's journal opens
// with an add of each record as copied, written by the server.
void journalCopiedRecords(sqlite3* db, PgConnection& pg) {
    // Limits how many entries wait in memory: 25,000 records are stored as two parts of 10,000 and
    // a rest of 5,000.
    constexpr std::size_t kPart = 10'000;
    for (const auto& table : recordTables()) {
        const std::vector<std::size_t> columns = journalColumns(table);
        std::string sql = "SELECT ID";
        for (std::size_t column : columns)
            sql += ", " + std::string(table.columns[column].name);
        Statement rows(db, sql + " FROM " + std::string(table.name) + " ORDER BY ID");
        JournalBuffer journal(WriteCaller{});
        FieldValues values;
        while (rows.step()) {
            values.clear();
            // Result column 0 is the ID, so the journal columns start at 1.
            for (std::size_t i = 0; i < columns.size(); ++i)
                values.push_back({columns[i], columnValue(rows, static_cast<int>(i + 1),
                                                          table.columns[columns[i]].kind)});
            journal.added(table, rows.columnInt(0), values);
            if (journal.entries().size() == kPart) {
                storePgJournal(pg, journal.entries());
                journal.clear();
            }
        }
        // Stores the rest of the table, which may be empty.
        storePgJournal(pg, journal.entries());
    }
}

} // namespace

long long copySqliteToPostgres(const std::string& file, const std::string& uri) {
    DbHandle db = openDatabase(file, SQLITE_OPEN_READONLY);
    checkSchema(db.get());
    PgConnection pg(uri);
    checkPgSchema(pg);
    PgTransaction transaction(pg);
    long long copied = 0;
    for (const auto& table : recordTables()) {
        const std::string name(table.name);
        copied += copyTable(db.get(), pg, name, columnList(table));
        // AUTOINCREMENT remembers the highest ID ever given, deleted rows' too.
        Statement highest(db.get(), "SELECT seq FROM sqlite_sequence WHERE name = ?");
        highest.bindText(1, name);
        // If IDs up to 9 were given and 9 was deleted, seq is still 9 and that ID is not handed
        // out again. A table that never had a row has no entry, hence the 0.
        advancePgSequence(pg, name, highest.step() ? highest.columnInt(0) : 0);
    }
    copied += copyTable(db.get(), pg, "_credentials", "UserID, Salt, Hash, Iterations");
    copied += copyTable(db.get(), pg, "_batch_outcomes",
                        "UserID, BatchID, State, Applied, Ids, Status, Error, CreatedOn");
    // The journal with its seq numbers, so that a client's "since" means the same after.
    if (Statement any(db.get(), "SELECT 1 FROM _journal LIMIT 1"); any.step())
        copied += copyTable(db.get(), pg, "_journal", kPgJournalColumns);
    else if (journalKept())
        journalCopiedRecords(db.get(), pg);
    // Rows that arrive with their own seq do not move a PostgreSQL sequence, so it is advanced
    // here.
    advancePgJournalSeq(pg);
    transaction.commit();
    // Entries made by journalCopiedRecords are not counted.
    return copied;
}
