/*
 * Writes, reads and prunes the rows of the _journal table. Entries are stored through two prepared
 * inserts, one for many rows and one for a single row, which a caller can keep and pass in again.
 * Both reads build a condition with its parameters and share readRows, which turns the result into
 * JournalRow values. readChanges also reports the range of numbers the journal holds, under one
 * snapshot with its rows. Pruning goes in limited parts, each in its own transaction.
 */
#include "server/sqlite/sqlite_journal.h"

#include "server/sqlite/client_params.h"

namespace {

// Must equal the values bindEntry binds and the question marks of one group in journalInsertSql,
// as it is the distance between the parameters of two rows.
constexpr int kEntryColumns = 10;

// Binds one entry's values from parameter `first` on; the texts stay in the entry until the
// statement has run.
void bindEntry(Statement& insert, int first, const JournalEntry& entry) {
    // The offsets follow the column list of journalInsertSql; a column added there shifts those
    // after it here.
    insert.bindInt(first, entry.on);
    insert.bindInt(first + 1, entry.userId);
    insert.bindLastingText(first + 2, entry.user);
    // An entry without a batch is stored as NULL, which keeps it out of the partial index on
    // BatchID and leaves batchId unset in readRows.
    if (entry.batchId.empty())
        insert.bindNull(first + 3);
    else
        insert.bindLastingText(first + 3, entry.batchId);
    insert.bindLastingText(first + 4, entry.table->name);
    insert.bindInt(first + 5, entry.id);
    insert.bindInt(first + 6, entry.siteId);
    insert.bindLastingText(first + 7, journalOpName(entry.op));
    insert.bindLastingText(first + 8, entry.before);
    insert.bindLastingText(first + 9, entry.after);
}

// The position is ignored: plain question marks are numbered by SQLite in order of appearance, so
// the parameters must be collected in that same order.
std::string questionMark(int) {
    return "?";
}

// One snapshot for the reads of one answer: the bounds and the rows agree.
class ReadTransaction {
public:
    // A plain BEGIN takes no lock yet; the snapshot starts with the first SELECT.
    explicit ReadTransaction(sqlite3* db) : m_db(db) { execSql(db, "BEGIN"); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    ~ReadTransaction() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db;
};

std::vector<JournalRow> readRows(sqlite3* db, const std::string& condition,
                                 const std::vector<SqlValue>& params) {
    // The condition is appended as it stands, so it must bring its own leading space. The indexes
    // read below rely on the order of kJournalRowColumns.
    Statement rows(db, std::string("SELECT ") + kJournalRowColumns + " FROM _journal" + condition);
    for (std::size_t i = 0; i < params.size(); ++i)
        bindValue(rows, static_cast<int>(i + 1), params[i]);
    std::vector<JournalRow> read;
    while (rows.step()) {
        JournalRow& row = read.emplace_back();
        row.seq = rows.columnInt(0);
        row.on = rows.columnInt(1);
        row.user = rows.columnText(2);
        if (sqlite3_column_type(rows.get(), 3) != SQLITE_NULL)
            row.batchId = rows.columnText(3);
        row.table = rows.columnText(4);
        row.id = rows.columnInt(5);
        row.siteId = rows.columnInt(6);
        row.op = rows.columnText(7);
        row.before = rows.columnText(8);
        row.after = rows.columnText(9);
    }
    return read;
}

} // namespace

SqlValue columnValue(const Statement& row, int index, FieldKind kind) {
    switch (kind) {
    case FieldKind::Float:
        return row.columnDouble(index);
    case FieldKind::Text:
        return row.columnText(index);
    default:
        return row.columnInt(index);
    }
}

// For 2 rows this gives two groups and 20 parameters, the second row's starting at 11.
std::string journalInsertSql(int rows) {
    std::string sql = "INSERT INTO _journal (WrittenOn, UserID, UserName, BatchID, TableName, "
                      "RecordID, SiteID, Op, BeforeValues, AfterValues) VALUES ";
    for (int row = 0; row < rows; ++row)
        sql += row ? ", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    return sql;
}

void storeJournalRows(Statement& many, Statement& one, const std::vector<JournalEntry>& entries) {
    // Many rows a statement: a statement's run costs more than a row's values.
    std::size_t next = 0;
    // If kJournalInsertRows were 10, 23 entries would take two runs of the large insert and three
    // of the single one.
    for (; next + kJournalInsertRows <= entries.size(); next += kJournalInsertRows) {
        many.reset();
        for (int row = 0; row < kJournalInsertRows; ++row)
            bindEntry(many, 1 + row * kEntryColumns, entries[next + static_cast<std::size_t>(row)]);
        many.step();
    }
    // Drops the bindings that still point into the entries, as the statement may outlive them; the
    // reset of the single insert at the end does the same.
    many.reset();
    for (; next < entries.size(); ++next) {
        one.reset();
        bindEntry(one, 1, entries[next]);
        one.step();
    }
    one.reset();
}

void storeJournalRows(sqlite3* db, const std::vector<JournalEntry>& entries) {
    Statement many(db, journalInsertSql(kJournalInsertRows));
    Statement one(db, journalInsertSql(1));
    storeJournalRows(many, one, entries);
}

ChangesPage readChanges(sqlite3* db, const ChangesQuery& query, const QueryCaller& caller) {
    ReadTransaction snapshot(db);
    ChangesPage page;
    {
        Statement bounds(db, "SELECT coalesce(max(Seq), 0), min(Seq) FROM _journal");
        bounds.step();
        page.seq = bounds.columnInt(0);
        // An empty journal gives seq 0 and first 1, a range with nothing in it.
        page.first = sqlite3_column_type(bounds.get(), 1) == SQLITE_NULL ? page.seq + 1
                                                                         : bounds.columnInt(1);
    }
    std::vector<SqlValue> params;
    const std::string condition = changesCondition(query, caller, questionMark, params);
    page.changes = readRows(db, condition, params);
    // A row past the limit only shows that more follow: with limit 100 and 101 rows read, 100 are
    // kept and more is set.
    if (page.changes.size() > static_cast<std::size_t>(query.limit)) {
        page.changes.resize(static_cast<std::size_t>(query.limit));
        page.more = true;
    }
    return page;
}

// Needs no ReadTransaction, since a single SELECT sees one state of the database by itself.
std::vector<JournalRow> readHistory(sqlite3* db, const HistoryQuery& query) {
    std::vector<SqlValue> params;
    const std::string condition = historyCondition(query, questionMark, params);
    return readRows(db, condition, params);
}

std::int64_t pruneJournalPart(sqlite3* db, TTimeLog olderThan, int most) {
    Transaction transaction(db);
    // The oldest entries come first in seq order, so the scan stops soon while there are
    // old ones to find.
    Statement prune(db, "DELETE FROM _journal WHERE Seq IN (SELECT Seq FROM _journal "
                        "WHERE WrittenOn < ?1 AND Seq < (SELECT max(Seq) FROM _journal) "
                        "ORDER BY Seq LIMIT ?2)");
    // The newest row stays however old it is, so max(Seq) in readChanges does not fall back to 0.
    // With rows 1 to 5 all old and most 10, rows 1 to 4 go and 4 is returned.
    prune.bindInt(1, olderThan);
    prune.bindInt(2, most);
    prune.step();
    // A count below most means that no further row qualified in this transaction.
    const std::int64_t pruned = sqlite3_changes(db);
    transaction.commit();
    return pruned;
}
