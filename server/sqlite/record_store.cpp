/*
 * Runs record writes on a single writer connection and serves client queries from two pools of
 * read-only ones, the second for non-admins. beginWrite() opens the transaction in which
 * insertRow(), updateRow() and deleteRow() check references, run cached statements and hand back
 * the old values for the journal. The memos point into one statement cache, and a generation
 * number tells them when those pointers are stale. runClientText() returns a row source that keeps
 * its reader leased while it lives. batchOutcome() combines the stored outcomes with an in-memory
 * mark of the running batch, under their own mutex.
 */
#include "server/sqlite/record_store.h"

#include "server/sqlite/client_params.h"
#include "server/sqlite/row_capture.h"
#include "server/sqlite/schema_migrations.h"
#include "server/sqlite/sqlite_journal.h"
#include "server/storage/api_error.h"
#include "server/storage/record_rules.h"
#include "server/storage/table_query.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// WAL lets readers go on while a write transaction is open. With foreign_keys off SQLite does not
// check references; requireWrittenValues() does that for inserts and updates. A negative
// cache_size counts KiB, so -65536 is 64 MiB.
void configureWriter(sqlite3* db) {
    sqlite3_busy_timeout(db, 10000);
    // A writer's page cache big enough for a batch's pages and the indexes it touches.
    execSql(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = OFF; "
                "PRAGMA cache_size = -65536");
}

// Files created while it lives get no group or other rights. The umask is the process's, so
// this is for the set-up commands, which run on one thread.
class OwnerOnlyFiles {
public:
    // The mask strips group and other bits from new files: one asked for with mode 0644 comes out
    // as 0600.
    OwnerOnlyFiles() : m_previous(::umask(077)) {}
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;
    ~OwnerOnlyFiles() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

void RecordStore::initialize(const std::string& path) {
    // _credentials holds the password hashes: the file is its owner's alone, and so are its
    // -wal and -shm, which SQLite creates with the file's mode. A file made before this rule
    // loses its group and other rights here too.
    DbHandle db;
    {
        OwnerOnlyFiles ownerOnly;
        db = openDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    }
    struct stat status {};
    // A mode of 0644 leaves 044 after the mask and is changed; 0600 leaves 0 and needs no chmod.
    if (::stat(path.c_str(), &status) == 0 && (status.st_mode & 077) != 0 &&
        ::chmod(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make " + path + " readable by its owner only");
    // Switching to WAL waits until the mode is right, because the -wal and -shm files take over
    // the mode the database file has when they are made.
    configureWriter(db.get());
    migrateSchema(db.get());
}

RecordStore::RecordStore(const std::string& path, int readers) {
    m_writer = openDatabase(path, SQLITE_OPEN_READWRITE);
    configureWriter(m_writer.get());
    checkSchema(m_writer.get());
    m_capture = std::make_unique<RowCapture>(m_writer.get());
    // The flag is ownUserRowOnly: this pool serves admins, the next one serves non-admins and has
    // the temporary Users table.
    m_readers = std::make_unique<ReaderPool>(path, readers, false);
    m_userReaders = std::make_unique<ReaderPool>(path, readers, true);
    // batchOutcome() has a connection of its own, so it needs neither a pool lease nor the write
    // mutex.
    m_outcomeReader = openDatabase(path, SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(m_outcomeReader.get(), 10000);
}

RecordStore::~RecordStore() = default;

void RecordStore::setBusyTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_writeMutex);
    sqlite3_busy_timeout(m_writer.get(), static_cast<int>(timeout.count()));
}

void RecordStore::setReaderWait(std::chrono::milliseconds wait) {
    m_readers->setWait(wait);
    m_userReaders->setWait(wait);
}

// Returns the statement for this exact SQL text, prepared on first use and reset for new bindings.
// The reference lasts until the cache is cleared, which a later cached() call with a new text can
// do, so finish other lookups before taking a statement to bind.
Statement& RecordStore::cached(std::string_view sql) {
    auto it = m_statements.find(sql);
    // Field-list updates make one statement per set of fields; keep the set bounded.
    if (it == m_statements.end() && m_statements.size() >= 512) {
        // Clearing destroys the statements that memos still point to; the raised generation makes
        // them look theirs up again. With 512 held, a 513th text empties the cache and then
        // becomes its first entry.
        m_statements.clear();
        ++m_statementsGeneration;
    }
    if (it == m_statements.end())
        it = m_statements.emplace(std::string(sql), Statement(m_writer.get(), sql)).first;
    it->second.reset();
    return it->second;
}

namespace {

// The table's place among the record tables, or nothing for another table.
std::optional<std::size_t> recordTableIndex(const TableInfo& table) {
    const auto& tables = recordTables();
    // The table is recognised by its address, so it must be the element of recordTables() itself;
    // a copy with the same name gives nothing.
    if (&table < tables.data() || &table >= tables.data() + tables.size())
        return std::nullopt;
    return static_cast<std::size_t>(&table - tables.data());
}

// Binds a value that outlives the statement's run without copying its text.
void bindLasting(Statement& statement, int index, const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        statement.bindLastingText(index, *text);
    else
        bindValue(statement, index, value);
}

} // namespace

// Skips building the SQL text when the table's statement is already known, which is why the text
// comes as a function. Tables outside recordTables() go through the ordinary cache lookup.
Statement& RecordStore::cachedPerTable(std::vector<TableStatement>& memo, const TableInfo& table,
                                       const std::function<std::string()>& sql) {
    const std::optional<std::size_t> index = recordTableIndex(table);
    if (!index)
        return cached(sql());
    if (memo.size() <= *index)
        memo.resize(recordTables().size());
    TableStatement& known = memo[*index];
    if (known.statement && known.generation == m_statementsGeneration) {
        known.statement->reset();
        return *known.statement;
    }
    Statement& statement = cached(sql());
    // The generation is read after cached() has returned, because that call may itself have
    // cleared the cache and raised it.
    known = {&statement, m_statementsGeneration};
    return statement;
}

namespace {

// A client text's rows, read on a leased reader connection. The time limit is a budget of
// reading time: a slow client that takes its pieces late does not use it up (the server's
// write time-out deals with a client that stops taking them).
class ClientTextRows final : public RowSetSource {
public:
    ClientTextRows(ReaderPool::Lease lease, std::chrono::nanoseconds budget)
        : m_lease(std::move(lease)), m_budget(budget) {}

    void start(Statement statement, std::vector<std::string_view> fields,
               const RowSetLimits& limits) {
        m_statement = std::move(statement);
        // The writer works on the raw statement handle, so the statement must already be in its
        // member. Being declared later, the writer is also destroyed before the statement.
        m_writer.emplace(m_lease.db(), m_statement.get(), std::move(fields), limits);
    }

    bool next(std::string& out) override {
        using Clock = std::chrono::steady_clock;
        const auto began = Clock::now();
        // Each piece gets a deadline from the budget still left, and the time it took is then
        // deducted. With 5 s of budget and a first piece of 2 s, the next piece has 3 s, however
        // long the client paused in between.
        m_lease.state().deadline = began + m_budget;
        const bool more = m_writer->writePiece(out);
        m_budget -= std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - began);
        return more;
    }

    ReaderPool::Lease& lease() { return m_lease; }

private:
    ReaderPool::Lease m_lease; // declared first: the statement is finalized before it goes back
    Statement m_statement;
    std::optional<RowSetWriter> m_writer;
    std::chrono::nanoseconds m_budget;
};

} // namespace

std::unique_ptr<RowSetSource> RecordStore::runClientText(std::string_view sql,
                                                         const std::vector<SqlValue>& params,
                                                         const std::vector<SqlValue>& inlineValues,
                                                         std::vector<std::string_view> fields,
                                                         const QueryCaller& caller) {
    // The row source owns the lease from the start. If a later step throws, the local statement is
    // finalized first and the connection then goes back to its pool.
    auto rows = std::make_unique<ClientTextRows>(
        caller.admin ? m_readers->acquire() : m_userReaders->acquire(), m_queryTimeout);
    ReaderPool::Lease& lease = rows->lease();
    ReadGuardState& state = lease.state();
    // Must come before `trusted` is cleared: it deletes and inserts in temp.Users, which the
    // authorizer would refuse to a client text.
    if (!caller.admin)
        loadOwnUserRow(lease.db(), state, caller.userId);
    state.caller = caller;
    state.trusted = false;
    // Holds until the first next(), which sets a deadline of its own.
    state.deadline = std::chrono::steady_clock::now() + m_queryTimeout;
    state.stopping = &m_stoppingTexts;
    Statement statement = prepareClientStatement(lease.db(), state, sql);
    bindClientParams(statement, params, inlineValues);
    rows->start(std::move(statement), std::move(fields), m_limits);
    return rows;
}

void RecordStore::requireWrittenValues(const TableInfo& table, const FieldValues& values) {
    requireEnumValues(table, values);
    for (const FieldValue& value : values) {
        const ReferenceRule* rule = referenceRuleOf(table, value.column);
        const auto* id = rule ? std::get_if<std::int64_t>(&value.value) : nullptr;
        // Nothing to look up when the column is no reference, the value is no integer, the ID is 0
        // (no record named), or the record was already found or added in this transaction.
        if (!id || *id == 0 || m_knownRecords.contains(rule->target, *id))
            continue;
        const ColumnInfo& column = table.columns[value.column];
        // Read in the write's own transaction: a record added earlier in the same batch is
        // there, one deleted earlier is not.
        const TableInfo* target = findTable(rule->target);
        Statement& exists =
            target ? existsCheck(*target)
                   : cached("SELECT 1 FROM " + std::string(rule->target) + " WHERE ID = ?");
        exists.bindInt(1, *id);
        const bool found = exists.step();
        // Reset before the throw, so that the cached statement does not stay open on a row.
        exists.reset();
        if (!found)
            throw badRequest(std::string(table.name) + "." + std::string(column.name) + " " +
                             std::to_string(*id) + " names no " + std::string(rule->target) +
                             " record");
        // Remembered after a successful lookup, so a batch with many rows naming the same record
        // asks the database once. deleteRow() removes the entry again.
        m_knownRecords.add(rule->target, *id);
    }
}

TID RecordStore::insertRow(const TableInfo& table, const FieldValues& values) {
    // Comes before the INSERT is fetched, because the reference checks use the statement cache too
    // and could clear it.
    requireWrittenValues(table, values);
    Statement& statement = cachedPerTable(m_inserts, table, [&] {
        std::string sql = "INSERT INTO " + std::string(table.name) + " (";
        std::string placeholders;
        for (const auto& column : table.columns) {
            // ID is left out so that SQLite assigns it; the binding loop below skips it as well,
            // which keeps placeholders and values in step.
            if (column.name == "ID")
                continue;
            if (!placeholders.empty()) {
                sql += ", ";
                placeholders += ", ";
            }
            sql += column.name;
            placeholders += "?";
        }
        return sql + ") VALUES (" + placeholders + ")";
    });
    // One slot per column, null where the caller gave nothing. A column given twice keeps its last
    // value.
    std::vector<const SqlValue*> given(table.columns.size(), nullptr);
    for (const auto& value : values)
        given.at(value.column) = &value.value;
    int index = 1;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const auto& column = table.columns[i];
        if (column.name == "ID")
            continue;
        // A secret column gets its default even when the caller sent a value. Given values outlive
        // the step and are bound without a copy; the default is a temporary, so it takes the
        // copying bindValue().
        if (given[i] && !isSecretColumn(table, column))
            bindLasting(statement, index, *given[i]);
        else
            bindValue(statement, index, defaultValue(column.kind));
        ++index;
    }
    statement.step();
    const TID id = sqlite3_last_insert_rowid(m_writer.get());
    // Later rows of the same transaction can refer to this record without a lookup.
    m_knownRecords.add(table.name, id);
    return id;
}

Statement& RecordStore::existsCheck(const TableInfo& table) {
    return cachedPerTable(m_existsChecks, table, [&] {
        return "SELECT 1 FROM " + std::string(table.name) + " WHERE ID = ?";
    });
}

namespace {

// The row's site and the values from column 2 of a beforeSelect() row on.
RowBefore rowBefore(const Statement& statement, const TableInfo& table,
                    const std::vector<std::size_t>& columns) {
    RowBefore before;
    before.siteId = statement.columnInt(1);
    before.values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        before.values.push_back(
            columnValue(statement, static_cast<int>(i + 2), table.columns[columns[i]].kind));
    return before;
}

} // namespace

// Reads the site and the listed columns of a row as they are now. Returns false and leaves
// `before` untouched when there is no such row.
bool RecordStore::readBefore(const TableInfo& table, TID id,
                             const std::vector<std::size_t>& columns, RowBefore& before) {
    // A batch reads many rows alike: the last statement serves the next of the same fields.
    ColumnsMemo& memo = m_lastBefore;
    // The remembered statement fits if table, column list in the same order and cache generation
    // are unchanged; the generation shows that the pointer is still good.
    if (!memo.statement || memo.table != &table || memo.generation != m_statementsGeneration ||
        memo.columns != columns) {
        memo.statement = &cached(beforeSelect(table, columns) + " WHERE ID = ?");
        memo.table = &table;
        memo.columns = columns;
        memo.generation = m_statementsGeneration;
    }
    Statement& statement = *memo.statement;
    statement.reset();
    statement.bindInt(1, id);
    const bool found = statement.step();
    if (found)
        before = rowBefore(statement, table, columns);
    statement.reset();
    return found;
}

// Collects the matching rows in full before returning, so the caller can change them without a
// read still open. `where` becomes part of the cached SQL text and must have one placeholder,
// which gets `param`; no match gives an empty list.
std::vector<std::pair<TID, RowBefore>>
RecordStore::readRowsBefore(const TableInfo& table, const std::vector<std::size_t>& columns,
                            const std::string& where, TID param) {
    Statement& statement = cached(beforeSelect(table, columns) + " WHERE " + where);
    statement.bindInt(1, param);
    std::vector<std::pair<TID, RowBefore>> rows;
    while (statement.step())
        rows.emplace_back(statement.columnInt(0), rowBefore(statement, table, columns));
    statement.reset();
    return rows;
}

void RecordStore::storeJournal(const std::vector<JournalEntry>& entries) {
    // Once a transaction: the texts are made and looked up only then.
    Statement& many = cached(journalInsertSql(kJournalInsertRows));
    Statement& one = cached(journalInsertSql(1));
    storeJournalRows(many, one, entries);
}

void RecordStore::updateRow(const TableInfo& table, TID id, const FieldValues& values,
                            RowBefore* before) {
    requireWrittenValues(table, values);
    // A member is reused for the list, so updating many rows does not allocate a new one each
    // time.
    std::vector<std::size_t>& columns = m_updateColumns;
    columns.clear();
    for (const auto& value : values) {
        const auto& column = table.columns.at(value.column);
        if (column.name != "ID" && !isSecretColumn(table, column))
            columns.push_back(value.column);
    }
    // Just ID or secret columns were given, so there is nothing to set. A missing row must still
    // be reported, and `before` still gets the row's site from readBefore().
    if (columns.empty()) {
        Statement& exists = existsCheck(table);
        exists.bindInt(1, id);
        bool found = exists.step();
        exists.reset();
        if (!found || (before && !readBefore(table, id, columns, *before)))
            throw notFound("no " + std::string(table.name) + " row with ID " + std::to_string(id));
        return;
    }
    ColumnsMemo& memo = m_lastUpdate;
    Statement* statement = nullptr;
    // Rows that set the same columns in the same order reuse the last statement without building
    // its text.
    if (memo.statement && memo.table == &table && memo.generation == m_statementsGeneration &&
        memo.columns == columns) {
        statement = memo.statement;
        statement->reset();
    } else {
        std::string sql = "UPDATE " + std::string(table.name) + " SET ";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                sql += ", ";
            sql += std::string(table.columns[columns[i]].name) + " = ?";
        }
        sql += " WHERE ID = ?";
        statement = &cached(sql);
        memo.table = &table;
        memo.columns = columns;
        memo.statement = statement;
        memo.generation = m_statementsGeneration;
    }
    // The values are the caller's and stay put until the statement has run.
    int index = 1;
    // Applies the same filter as the loop that filled `columns`, so values meet their
    // placeholders. With two columns set, they take parameters 1 and 2 and the ID takes 3.
    for (const auto& value : values) {
        const auto& column = table.columns[value.column];
        if (column.name != "ID" && !isSecretColumn(table, column))
            bindLasting(*statement, index++, value.value);
    }
    statement->bindInt(index, id);
    // The values it held are caught as the UPDATE changes the row: no read of their own.
    RowCapture::Armed capture(*m_capture, table, columns, before);
    statement->step();
    // An UPDATE that matches no row is no error to SQLite; zero changes is what shows it.
    if (!capture.caught() || sqlite3_changes(m_writer.get()) == 0)
        throw notFound("no " + std::string(table.name) + " row with ID " + std::to_string(id));
}

void RecordStore::deleteRow(const TableInfo& table, TID id, RowBefore* before) {
    // A later row of the batch that names this record must be looked up again and refused.
    m_knownRecords.forget(table.name, id);
    Statement& statement = cachedPerTable(m_deletes, table, [&] {
        return "DELETE FROM " + std::string(table.name) + " WHERE ID = ?";
    });
    statement.bindInt(1, id);
    const std::vector<std::size_t> columns =
        before ? journalColumns(table) : std::vector<std::size_t>{};
    // Has to be in place before the step, since the old values are gone once the row is deleted.
    RowCapture::Armed capture(*m_capture, table, columns, before);
    statement.step();
    if (!capture.caught() || sqlite3_changes(m_writer.get()) == 0)
        throw notFound("no " + std::string(table.name) + " row with ID " + std::to_string(id));
    // The password row goes in the same transaction as its user. This follows the check above
    // because sqlite3_changes() would otherwise count the rows of this second DELETE.
    if (table.name == "Users") {
        Statement& credentials = cached("DELETE FROM _credentials WHERE UserID = ?");
        credentials.bindInt(1, id);
        credentials.step();
    }
}

namespace {

class SqliteWrite final : public BatchEngine::WriteTransaction {
public:
    explicit SqliteWrite(sqlite3* db) : m_transaction(db) {}
    void commit() override { m_transaction.commit(); }

private:
    Transaction m_transaction;
};

} // namespace

std::unique_ptr<BatchEngine::WriteTransaction> RecordStore::beginWrite() {
    // Records remembered from an earlier transaction may have been rolled back or deleted since.
    m_knownRecords.clear();
    return std::make_unique<SqliteWrite>(m_writer.get());
}

// Call this after the change and before the commit: it reads on the writer's connection, so it
// sees the uncommitted delete or role change, and its exception can still stop the commit.
void RecordStore::requireAnAdminLeft() {
    // Without an Admin nobody can manage the users except on the server's own machine.
    Statement& admins = cached("SELECT 1 FROM Users WHERE URole = 'Admin' LIMIT 1");
    const bool found = admins.step();
    admins.reset();
    if (!found)
        throw ApiError(409,
                       "the last user with the role Admin cannot be deleted or given another role");
}

// Returns the values in the order of `columns`, or nothing if the row does not exist. At least one
// column is needed, since a SELECT with an empty list is not valid SQL.
std::optional<std::vector<SqlValue>> RecordStore::readRow(const TableInfo& table, TID id,
                                                          const std::vector<std::size_t>& columns) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + std::string(table.columns.at(columns[i]).name);
    sql += " FROM " + std::string(table.name) + " WHERE ID = ?";
    Statement& statement = cached(sql);
    statement.bindInt(1, id);
    if (!statement.step()) {
        statement.reset();
        return std::nullopt;
    }
    std::vector<SqlValue> row;
    row.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        row.push_back(columnValue(statement, static_cast<int>(i), table.columns[columns[i]].kind));
    statement.reset();
    return row;
}

namespace {

// Set while the named batch is applied, under the mutex that batchOutcome() reads it under.
class SqliteRunningMark final : public BatchEngine::RunningMark {
public:
    SqliteRunningMark(std::mutex& mutex, std::optional<BatchKey>& running, const BatchKey& key)
        : m_mutex(mutex), m_running(running) {
        // The lock is held just while the mark changes, not for the mark's lifetime, so
        // batchOutcome() can answer while the batch is being applied.
        std::lock_guard lock(m_mutex);
        m_running = key;
    }
    ~SqliteRunningMark() override {
        std::lock_guard lock(m_mutex);
        m_running.reset();
    }

private:
    std::mutex& m_mutex;
    std::optional<BatchKey>& m_running;
};

} // namespace

std::unique_ptr<BatchEngine::RunningMark> RecordStore::markRunning(const BatchKey& key) {
    return std::make_unique<SqliteRunningMark>(m_outcomeMutex, m_runningBatch, key);
}

void RecordStore::recordOutcome(const BatchKey& key, const BatchOutcome& outcome,
                                std::int64_t startedOn) {
    // The batch's start is stored as its time, so forgetOutcomesBefore() measures age from the
    // start, not the end.
    batch_ledger::record(m_writer.get(), key, outcome, startedOn);
}

std::optional<BatchOutcome> RecordStore::findOutcome(const BatchKey& key) {
    // Reads on the writer's connection and so sees outcomes not yet committed, unlike
    // batchOutcome().
    return batch_ledger::find(m_writer.get(), key);
}

void RecordStore::forgetOutcomesBefore(std::int64_t before) {
    batch_ledger::forgetOlderThan(m_writer.get(), before);
}

std::optional<BatchOutcome> RecordStore::batchOutcome(const BatchKey& key) {
    // Under the mutex the running mark and the ledger agree: the mark is set before a
    // batch's first commit and cleared after its last.
    std::lock_guard lock(m_outcomeMutex);
    std::optional<BatchOutcome> recorded = batch_ledger::find(m_outcomeReader.get(), key);
    const bool running = m_runningBatch && *m_runningBatch == key;
    // The batch has begun but has committed no outcome yet; a default outcome tells the client
    // that it is known.
    if (running && !recorded)
        return BatchOutcome{};
    // The ledger says running but no mark is set, so the batch ended without storing a final
    // outcome. The change is made to the returned copy; the ledger row stays as it is.
    if (recorded && recorded->state == BatchOutcome::State::Running && !running) {
        markInterrupted(*recorded);
    }
    return recorded;
}
