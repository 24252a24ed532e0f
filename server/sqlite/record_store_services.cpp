/*
 * Serves the lookup lists, deletes a node with its ports, fills an empty database, and reads and
 * prunes the journal. Reads lease a connection from m_readers and do not take m_writeMutex; writes
 * hold that mutex and work on m_writer. Deleting and seeding put the rows and their journal
 * entries in one Transaction, so both are kept at commit() or neither is.
 */
#include "server/sqlite/record_rows.h"
#include "server/sqlite/record_store.h"
#include "server/sqlite/sqlite_journal.h"
#include "server/storage/journal_writes.h"
#include "server/storage/seed_data.h"

#include <stdexcept>

// Returns the first column of each row. The lease is declared before the statement so that it is
// destroyed after it: the connection goes back to the pool only once the statement is finished.
std::vector<std::string> RecordStore::readTexts(const char* sql) {
    auto lease = m_readers->acquire();
    Statement statement(lease.db(), sql);
    std::vector<std::string> texts;
    while (statement.step())
        texts.push_back(statement.columnText(0));
    return texts;
}

std::vector<std::string> RecordStore::listStacs() {
    return readTexts("SELECT DISTINCT SiteSTAC FROM main.Site ORDER BY SiteSTAC");
}

// A NULL NodeType is left out as well as an empty one, since NULL <> '' is not true in SQL.
std::vector<std::string> RecordStore::listNodeTypes() {
    return readTexts("SELECT DISTINCT NodeType FROM main.Node "
                     "WHERE Node IN (1, 2) AND NodeType <> '' ORDER BY NodeType");
}

// EXISTS lists a site once however many nodes it has, where a join would repeat it. The ID settles
// the order of sites that share a SiteSTAC.
std::vector<SiteChoice> RecordStore::listSites(bool hasNodes) {
    auto lease = m_readers->acquire();
    Statement statement(
        lease.db(), hasNodes
                        ? "SELECT ID, SiteSTAC, SiteName FROM main.Site s WHERE EXISTS "
                          "(SELECT 1 FROM main.Node n WHERE n.SiteID = s.ID) ORDER BY SiteSTAC, ID"
                        : "SELECT ID, SiteSTAC, SiteName FROM main.Site ORDER BY SiteSTAC, ID");
    std::vector<SiteChoice> sites;
    while (statement.step())
        sites.push_back({statement.columnInt(0), statement.columnText(1), statement.columnText(2)});
    return sites;
}

// A node that does not exist is no error: the statements match no rows and the transaction
// commits.
void RecordStore::deleteNode(TID nodeId, const WriteCaller& caller) {
    // IDs are positive; 0 would name every port that has no node.
    if (nodeId < 1)
        return;
    const TableInfo& ports = *findTable("Port");
    const TableInfo& nodes = *findTable("Node");
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_writer.get());
    JournalBuffer journal(caller);
    // One object supplies the values for both the journal and the UPDATE below, so the two agree
    // on who edited the ports and when.
    const FarEndClearing clearing(caller);
    // The old rows have to be read before the statements below change or delete them. Being inside
    // the transaction, these reads see the same rows that the writes then touch.
    if (journalKept()) {
        const auto cleared = readRowsBefore(ports, journalColumns(ports, &clearing.values),
                                            farEndsOfNode("?1"), nodeId);
        for (const auto& [id, before] : cleared)
            journal.updated(ports, id, before, clearing.values);
        for (const auto& [id, before] :
             readRowsBefore(ports, journalColumns(ports), "NodeID = ?", nodeId))
            journal.deleted(ports, id, before);
        for (const auto& [id, before] :
             readRowsBefore(nodes, journalColumns(nodes), "ID = ?", nodeId))
            journal.deleted(nodes, id, before);
    }
    // The parameters are numbered because ?1 comes last in the text. With bare question marks
    // EditedBy would become parameter 1 and receive the node's ID.
    Statement& farEnds = cached(std::string("UPDATE Port SET PatchedToID = 0, TrafficID = 0, "
                                            "EditedBy = ?2, EditedOn = ?3 WHERE ") +
                                farEndsOfNode("?1"));
    farEnds.bindInt(1, nodeId);
    farEnds.bindText(2, clearing.editedBy());
    farEnds.bindInt(3, clearing.editedOn());
    farEnds.step();
    Statement& portRows = cached("DELETE FROM Port WHERE NodeID = ?");
    portRows.bindInt(1, nodeId);
    portRows.step();
    Statement& node = cached("DELETE FROM Node WHERE ID = ?");
    node.bindInt(1, nodeId);
    node.step();
    storeJournal(journal.entries());
    transaction.commit();
}

namespace {

// Fills one table, which must be empty even if there are no records to insert. The column list and
// bindRecordRow have to follow the same field order, as the values are matched by position. Three
// fields give the placeholders "?, ?, ?".
template <class R> void insertSeedRows(sqlite3* db, const std::vector<R>& records) {
    const std::string columns = recordColumnList<R>();
    std::string placeholders;
    for (std::size_t i = 0; i < RecordSchema<R>::fields().size(); ++i)
        placeholders += i ? ", ?" : "?";
    const std::string table(RecordSchema<R>::table());
    Statement empty(db, "SELECT 1 FROM " + table + " LIMIT 1");
    if (empty.step())
        throw std::runtime_error("table " + table + " is not empty; seed needs an empty database");
    Statement insert(db,
                     "INSERT INTO " + table + " (" + columns + ") VALUES (" + placeholders + ")");
    for (const auto& record : records) {
        if (record.ID < 1)
            throw std::runtime_error("seed record of " + table + " without an ID");
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.reset();
        bindRecordRow(insert, record);
        insert.step();
    }
}

} // namespace

// The four tables share one transaction, so finding rows in the last of them also undoes what was
// inserted into the first three.
void RecordStore::seed(const SeedData& data) {
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_writer.get());
    insertSeedRows(m_writer.get(), data.sites);
    insertSeedRows(m_writer.get(), data.traffic);
    insertSeedRows(m_writer.get(), data.nodes);
    insertSeedRows(m_writer.get(), data.ports);
    if (journalKept()) {
        JournalBuffer journal = seedJournal(data);
        storeJournal(journal.entries());
    }
    transaction.commit();
}

// The connection is the same kind for every caller; who is asking reaches only readChanges.
ChangesPage RecordStore::changes(const ChangesQuery& query, const QueryCaller& caller) {
    auto lease = m_readers->acquire();
    return readChanges(lease.db(), query, caller);
}

std::vector<JournalRow> RecordStore::history(const HistoryQuery& query) {
    auto lease = m_readers->acquire();
    return readHistory(lease.db(), query);
}

// A part that comes back less than full ends the loop. If a part were 100 rows, 250 old rows would
// go as 100, 100 and 50, and 200 would take a third round that removes 0. A failure midway leaves
// the earlier parts pruned.
std::int64_t RecordStore::pruneJournal(TTimeLog olderThan) {
    std::int64_t pruned = 0;
    for (;;) {
        // A part at a time, each its own transaction, so that writes go on in between.
        std::int64_t part = 0;
        {
            std::lock_guard lock(m_writeMutex);
            part = pruneJournalPart(m_writer.get(), olderThan, kJournalPrunePart);
        }
        pruned += part;
        if (part < kJournalPrunePart)
            return pruned;
    }
}
