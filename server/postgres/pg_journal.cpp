/*
 * Writes, reads and prunes the rows of _journal. Storing takes the advisory lock, then writes one
 * entry by an INSERT or several through PgCopyIn, and leaves the commit to the caller. Both reads
 * build a condition with numbered placeholders and share readRows(). Reading changes and pruning
 * open transactions of their own, so the connection must have none open when they are called.
 */
#include "server/postgres/pg_journal.h"

#include "server/postgres/pg_copy.h"

namespace {

// The advisory lock every instance's journal writers share ("tessjrnl" in ASCII).
constexpr std::int64_t kJournalLock = 0x746573736a726e6c;

// storedValues() must give its values in this order, as they are bound by position. Seq is left
// out so that the database draws it at the insert, under the lock.
const char* const kStoredColumns = "WrittenOn, UserID, UserName, BatchID, TableName, RecordID, "
                                   "SiteID, Op, BeforeValues, AfterValues";

std::string dollar(int n) {
    return "$" + std::to_string(n);
}

std::vector<SqlValue> storedValues(const JournalEntry& entry) {
    // An empty batchId is stored as NULL, and readRows() leaves the row's batchId untouched for a
    // NULL. entry.table is dereferenced, so it must be set.
    return {entry.on,
            entry.userId,
            entry.user,
            entry.batchId.empty() ? SqlValue{} : SqlValue{entry.batchId},
            std::string(entry.table->name),
            entry.id,
            entry.siteId,
            std::string(journalOpName(entry.op)),
            entry.before,
            entry.after};
}

std::vector<JournalRow> readRows(PgConnection& connection, const std::string& condition,
                                 const std::vector<SqlValue>& params) {
    PgParams bound;
    for (const SqlValue& value : params)
        bound.add(value);
    PgResult result = connection.exec(
        std::string("SELECT ") + kJournalRowColumns + " FROM _journal" + condition, bound);
    std::vector<JournalRow> rows;
    rows.reserve(static_cast<std::size_t>(result.rows()));
    for (int r = 0; r < result.rows(); ++r) {
        JournalRow& row = rows.emplace_back();
        // Columns are read by position, from 0 for the seq to 9 for the values after, so
        // kJournalRowColumns has to list them in this order.
        row.seq = result.integer(r, 0);
        row.on = result.integer(r, 1);
        row.user = result.text(r, 2);
        if (!result.isNull(r, 3))
            row.batchId = std::string(result.text(r, 3));
        row.table = result.text(r, 4);
        row.id = result.integer(r, 5);
        row.siteId = result.integer(r, 6);
        row.op = result.text(r, 7);
        row.before = result.text(r, 8);
        row.after = result.text(r, 9);
    }
    return rows;
}

} // namespace

const char* const kPgJournalColumns = "Seq, WrittenOn, UserID, UserName, BatchID, TableName, "
                                      "RecordID, SiteID, Op, BeforeValues, AfterValues";

void storePgJournal(PgConnection& connection, const std::vector<JournalEntry>& entries) {
    // Returning before the lock keeps a transaction with nothing to journal from holding up other
    // writers.
    if (entries.empty())
        return;
    // Taken before the numbers are drawn and held to the commit: see the header.
    connection.exec("SELECT pg_advisory_xact_lock($1)", PgParams().add(kJournalLock));
    if (entries.size() == 1) {
        PgParams params;
        for (const SqlValue& value : storedValues(entries.front()))
            params.add(value);
        connection.exec(std::string("INSERT INTO _journal (") + kStoredColumns +
                            ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                        params);
        return;
    }
    PgCopyIn copy(connection, "_journal", kStoredColumns);
    for (const JournalEntry& entry : entries)
        copy.row(storedValues(entry));
    copy.finish();
}

ChangesPage readPgChanges(PgConnection& connection, const ChangesQuery& query,
                          const QueryCaller& caller) {
    // Without the shared snapshot an entry committed between the two reads could be among the
    // changes and yet lie above page.seq.
    PgTransaction snapshot(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    ChangesPage page;
    PgResult bounds = connection.exec("SELECT coalesce(max(Seq), 0), min(Seq) FROM _journal");
    page.seq = bounds.integer(0, 0);
    // An empty journal has a max of 0 and a null min, which gives seq 0 and first 1: a first above
    // seq means that no entry is held.
    page.first = bounds.isNull(0, 1) ? page.seq + 1 : bounds.integer(0, 1);
    std::vector<SqlValue> params;
    const std::string condition = changesCondition(query, caller, dollar, params);
    page.changes = readRows(connection, condition, params);
    snapshot.commit();
    // A row past the limit only tells that more follow: with a limit of 100, 101 rows read become
    // 100 with more set, while 100 rows read leave it unset.
    if (page.changes.size() > static_cast<std::size_t>(query.limit)) {
        page.changes.resize(static_cast<std::size_t>(query.limit));
        page.more = true;
    }
    return page;
}

std::vector<JournalRow> readPgHistory(PgConnection& connection, const HistoryQuery& query) {
    std::vector<SqlValue> params;
    const std::string condition = historyCondition(query, dollar, params);
    return readRows(connection, condition, params);
}

std::int64_t prunePgJournalPart(PgConnection& connection, TTimeLog olderThan, int most) {
    PgTransaction transaction(connection);
    // The newest entry stays however old it is, because readPgChanges() takes its seq from
    // max(Seq), which would fall back to 0 in an emptied table.
    PgResult pruned = connection.exec(
        "DELETE FROM _journal WHERE Seq IN (SELECT Seq FROM _journal WHERE WrittenOn < $1 "
        "AND Seq < (SELECT max(Seq) FROM _journal) ORDER BY Seq LIMIT $2)",
        PgParams().add(olderThan).add(std::int64_t{most}));
    transaction.commit();
    return pruned.affected();
}

void advancePgJournalSeq(PgConnection& connection) {
    // The third argument says whether the value counts as used: with entries up to 40 the next seq
    // is 41, with an empty journal it is 1.
    connection.run("SELECT setval(pg_get_serial_sequence('_journal', 'seq'), "
                   "GREATEST((SELECT coalesce(max(Seq), 0) FROM _journal), 1), "
                   "(SELECT count(*) > 0 FROM _journal))");
}
