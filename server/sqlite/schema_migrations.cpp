/*
 * Creates the database schema in numbered steps and checks it against the records model. The list
 * of migrations is the single source of the version: its length is the latest one, and
 * _schema_version holds a row for each step applied. migrateSchema reads the highest recorded
 * version and runs the steps after it in order, while checkSchema changes nothing and throws on a
 * difference. The record tables are built from recordTables(), the same model checkSchema compares
 * them with.
 */
#include "server/sqlite/schema_migrations.h"

#include "model/schema.h"
#include "server/sqlite/sqlite_db.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// No column accepts NULL, and each has a default, so an insert that leaves a column out stores 0
// or an empty text.
std::string columnType(FieldKind kind) {
    switch (kind) {
    case FieldKind::Float:
        return "REAL NOT NULL DEFAULT 0";
    case FieldKind::Text:
        return "TEXT NOT NULL DEFAULT ''";
    default:
        return "INTEGER NOT NULL DEFAULT 0";
    }
}

std::string createTableSql(const TableInfo& table) {
    // AUTOINCREMENT: an ID is never handed out twice, so a stale reference (a PatchedToID
    // of a deleted port) can never come to name an unrelated new record.
    std::string sql =
        "CREATE TABLE " + std::string(table.name) + " (ID INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& column : table.columns) {
        // Already declared in the opening text. As that puts ID first in the table, the model must
        // list it first too, or checkSchema finds the names out of order.
        if (column.name == "ID")
            continue;
        sql += ", " + std::string(column.name) + " " + columnType(column.kind);
    }
    return sql + ")";
}

void createRecordTables(sqlite3* db) {
    for (const auto& table : recordTables())
        execSql(db, createTableSql(table).c_str());
    // The tables come from the model, but the indexes name their columns literally: a column
    // renamed in the model alone makes this step fail.
    execSql(db, R"sql(
        CREATE INDEX Port_Site_Node_SubShelf_PortNo ON Port (SiteID, NodeID, SubShelf, PortNo);
        CREATE INDEX Port_Node ON Port (NodeID);
        CREATE INDEX Port_Rack ON Port (Rack);
        CREATE INDEX Node_Site ON Node (SiteID);
        CREATE INDEX Traffic_Site ON Traffic (SiteID);
        CREATE INDEX Users_UName ON Users (UName);
        CREATE TABLE _credentials (
            UserID INTEGER PRIMARY KEY,
            Salt BLOB NOT NULL,
            Hash BLOB NOT NULL,
            Iterations INTEGER NOT NULL);
    )sql");
}

// The outcome of each batch a client named, so that a client that lost the answer can learn
// it and a batch sent twice is applied once.
void createBatchOutcomes(sqlite3* db) {
    // The key holds the user as well, so two users may choose the same BatchID, while a second row
    // for the same user and batch is refused. WITHOUT ROWID stores the row in the key's own tree,
    // so finding an outcome takes one search.
    execSql(db, R"sql(
        CREATE TABLE _batch_outcomes (
            UserID INTEGER NOT NULL,
            BatchID TEXT NOT NULL,
            State TEXT NOT NULL,
            Applied INTEGER NOT NULL,
            Ids TEXT NOT NULL,
            Status INTEGER NOT NULL,
            Error TEXT NOT NULL,
            CreatedOn INTEGER NOT NULL,
            PRIMARY KEY (UserID, BatchID)) WITHOUT ROWID;
        CREATE INDEX _batch_outcomes_CreatedOn ON _batch_outcomes (CreatedOn);
    )sql");
}

// The change journal: one row per write of a record, numbered in commit order (AUTOINCREMENT:
// a number is never handed out again once committed, pruned or not). Its reads: past a
// seq, by site, by one sender's batch, by record.
void createJournal(sqlite3* db) {
    // BatchID is the one column that may be NULL, for a write outside a named batch; the partial
    // index leaves such rows out.
    execSql(db, R"sql(
        CREATE TABLE _journal (
            Seq INTEGER PRIMARY KEY AUTOINCREMENT,
            WrittenOn INTEGER NOT NULL,
            UserID INTEGER NOT NULL,
            UserName TEXT NOT NULL,
            BatchID TEXT,
            TableName TEXT NOT NULL,
            RecordID INTEGER NOT NULL,
            SiteID INTEGER NOT NULL,
            Op TEXT NOT NULL,
            BeforeValues TEXT NOT NULL,
            AfterValues TEXT NOT NULL);
        CREATE INDEX _journal_Site ON _journal (SiteID, Seq);
        CREATE INDEX _journal_Record ON _journal (RecordID);
        CREATE INDEX _journal_Batch ON _journal (UserID, BatchID) WHERE BatchID IS NOT NULL;
    )sql");
}

// Numbered migrations: entry i takes the schema from version i to i + 1. Only ever append.
const std::vector<std::function<void(sqlite3*)>>& migrations() {
    // The position is the version: moving or removing an entry would make databases already
    // migrated skip a step or run one twice.
    static const std::vector<std::function<void(sqlite3*)>> list{
        createRecordTables, createBatchOutcomes, createJournal};
    return list;
}

// Asked before reading versions, since preparing a SELECT on a missing table throws.
bool hasVersionTable(sqlite3* db) {
    Statement query(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '_schema_version'");
    return query.step();
}

} // namespace

int latestSchemaVersion() {
    return static_cast<int>(migrations().size());
}

int schemaVersion(sqlite3* db) {
    if (!hasVersionTable(db))
        return 0;
    // An aggregate without GROUP BY gives exactly one row, even for an empty table, so the result
    // of step() needs no check; coalesce turns the missing maximum into 0.
    Statement query(db, "SELECT coalesce(max(Version), 0) FROM _schema_version");
    query.step();
    return static_cast<int>(query.columnInt(0));
}

void migrateSchema(sqlite3* db) {
    {
        // Committed on its own, so the table is there for the first step's version row.
        Transaction transaction(db);
        execSql(db, "CREATE TABLE IF NOT EXISTS _schema_version ("
                    "Version INTEGER PRIMARY KEY, AppliedOn TEXT NOT NULL)");
        transaction.commit();
    }
    int version = schemaVersion(db);
    if (version > latestSchemaVersion())
        throw std::runtime_error("the database has schema version " + std::to_string(version) +
                                 ", newer than this server knows (" +
                                 std::to_string(latestSchemaVersion()) + ")");
    // At version 1 of 3, the loop runs entries 1 and 2 and records versions 2 and 3.
    for (; version < latestSchemaVersion(); ++version) {
        Transaction transaction(db);
        migrations()[static_cast<std::size_t>(version)](db);
        // Recorded in the step's own transaction: if either fails, both are rolled back, and the
        // next run starts again at this step.
        Statement record(
            db, "INSERT INTO _schema_version (Version, AppliedOn) VALUES (?, datetime('now'))");
        record.bindInt(1, version + 1);
        record.step();
        transaction.commit();
    }
}

void checkSchema(sqlite3* db) {
    int version = schemaVersion(db);
    if (version == 0)
        throw std::runtime_error("the database holds no records schema; run init first");
    if (version != latestSchemaVersion())
        throw std::runtime_error("the database has schema version " + std::to_string(version) +
                                 ", this server needs " + std::to_string(latestSchemaVersion()) +
                                 "; run init to migrate it");
    // Compares names and their order only, not the declared types.
    for (const auto& table : recordTables()) {
        Statement info(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
        info.bindText(1, table.name);
        std::size_t i = 0;
        while (info.step()) {
            // The bound is tested first, as a table with more columns than the model would
            // otherwise read past its end.
            if (i >= table.columns.size() || info.columnText(0) != table.columns[i].name)
                throw std::runtime_error("table " + std::string(table.name) +
                                         " does not match the records model");
            ++i;
        }
        if (i != table.columns.size())
            throw std::runtime_error("table " + std::string(table.name) +
                                     " does not match the records model");
    }
}
