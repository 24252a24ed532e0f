#pragma once

#include "model/records.h"
#include "model/schema.h"
#include "server/sqlite/batch_ledger.h"
#include "server/sqlite/read_guard.h"
#include "server/sqlite/reader_pool.h"
#include "server/sqlite/row_capture.h"
#include "server/sqlite/row_set_writer.h"
#include "server/sqlite/sqlite_db.h"
#include "server/storage/known_records.h"
#include "server/storage/sql_value.h"
#include "server/storage/storage.h"
#include "server/storage/storage_engine.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The SQLite engine: the records in one file. Writes go through one connection behind a
/// mutex; client texts run on read-only connections under the read guard. Refusals throw ApiError,
/// storage failures SqliteError; nothing of a failed write is kept.
class RecordStore : public StorageEngine {
public:
    /// Creates the database file if needed and brings its schema to the latest version.
    static void initialize(const std::string& path);

    /// Opens an initialised database for serving (or for the set-up commands); throws when
    /// the schema is missing or out of date. `readers` read-only connections are opened.
    RecordStore(const std::string& path, int readers = 4);
    ~RecordStore() override;

    std::optional<BatchOutcome> batchOutcome(const BatchKey& key) override;

    std::vector<std::string> listStacs() override;
    std::vector<SiteChoice> listSites(bool hasNodes) override;
    std::vector<std::string> listNodeTypes() override;
    void deleteNode(TID nodeId, const WriteCaller& caller = {}) override;
    ChangesPage changes(const ChangesQuery& query, const QueryCaller& caller) override;
    std::vector<JournalRow> history(const HistoryQuery& query) override;
    std::int64_t pruneJournal(TTimeLog olderThan) override;

    std::optional<TOrmUsers> login(std::string_view name, std::string_view passwordDigest) override;
    std::optional<TOrmUsers> user(TID id) override;
    TID addUser(std::string_view name, std::string_view role, std::string_view fullName,
                std::string_view passwordDigest) override;
    void setPassword(std::string_view name, std::string_view passwordDigest) override;
    void setPasswordOf(TID userId, std::string_view passwordDigest) override;
    bool passwordMatches(TID userId, std::string_view passwordDigest) override;
    void seed(const SeedData& data) override;

    RowSetLimits& limits() override { return m_limits; }
    void setQueryTimeout(std::chrono::milliseconds timeout) override { m_queryTimeout = timeout; }
    void setBusyTimeout(std::chrono::milliseconds timeout) override;
    void setReaderWait(std::chrono::milliseconds wait) override;
    void stopClientTexts() override { m_stoppingTexts = true; }

private:
    /// The write connection's statement of that text, prepared once and reset for new
    /// bindings. References stay good while m_statementsGeneration holds.
    Statement& cached(std::string_view sql);
    struct TableStatement;
    /// cached() for a statement that depends only on the table, its text made only once.
    Statement& cachedPerTable(std::vector<TableStatement>& memo, const TableInfo& table,
                              const std::function<std::string()>& sql);
    /// SELECT 1 FROM the table WHERE ID = ?, ready for binding.
    Statement& existsCheck(const TableInfo& table);
    /// Throws ApiError 400 naming the field when a value is outside its set or a reference
    /// names no record.
    void requireWrittenValues(const TableInfo& table, const FieldValues& values);

    // The engine the write loop runs over, on the write connection.
    std::unique_ptr<WriteTransaction> beginWrite() override;
    TID insertRow(const TableInfo& table, const FieldValues& values) override;
    void updateRow(const TableInfo& table, TID id, const FieldValues& values,
                   RowBefore* before) override;
    void deleteRow(const TableInfo& table, TID id, RowBefore* before) override;
    void storeJournal(const std::vector<JournalEntry>& entries) override;
    /// The row's beforeSelect() values; false when there is no such row.
    bool readBefore(const TableInfo& table, TID id, const std::vector<std::size_t>& columns,
                    RowBefore& before);
    /// The beforeSelect() rows WHERE `where`, its one parameter bound to `param`.
    std::vector<std::pair<TID, RowBefore>> readRowsBefore(const TableInfo& table,
                                                          const std::vector<std::size_t>& columns,
                                                          const std::string& where, TID param);
    std::optional<std::vector<SqlValue>> readRow(const TableInfo& table, TID id,
                                                 const std::vector<std::size_t>& columns) override;
    /// Nothing to do: a write transaction (BEGIN IMMEDIATE) already shuts out every other
    /// writer of the file.
    void lockUsers() override {}
    void requireAnAdminLeft() override;
    std::unique_ptr<RunningMark> markRunning(const BatchKey& key) override;
    void recordOutcome(const BatchKey& key, const BatchOutcome& outcome,
                       std::int64_t startedOn) override;
    std::optional<BatchOutcome> findOutcome(const BatchKey& key) override;
    void forgetOutcomesBefore(std::int64_t before) override;

    std::unique_ptr<RowSetSource> runClientText(std::string_view sql,
                                                const std::vector<SqlValue>& params,
                                                const std::vector<SqlValue>& inlineValues,
                                                std::vector<std::string_view> fields,
                                                const QueryCaller& caller) override;
    std::vector<std::string> readTexts(const char* sql);
    std::optional<TOrmUsers> readUser(TID id);
    void storeCredentials(TID userId, std::string_view passwordDigest);

    DbHandle m_writer;
    std::unique_ptr<RowCapture> m_capture; // on m_writer: a row's values as a write changes it
    std::map<std::string, Statement, std::less<>> m_statements;
    std::uint64_t m_statementsGeneration = 0; // counts clears of m_statements
    // The statement of the last update, and of the last read of a row before its write, for
    // the next one of the same table and fields: a batch writes many rows alike.
    struct ColumnsMemo {
        const TableInfo* table = nullptr;
        std::vector<std::size_t> columns;
        Statement* statement = nullptr;
        std::uint64_t generation = 0;
    };
    ColumnsMemo m_lastUpdate;
    ColumnsMemo m_lastBefore;
    std::vector<std::size_t> m_updateColumns; // updateRow's scratch
    // Each table's INSERT, existence check and DELETE, by the table's place among the record
    // tables.
    struct TableStatement {
        Statement* statement = nullptr;
        std::uint64_t generation = 0;
    };
    std::vector<TableStatement> m_inserts;
    std::vector<TableStatement> m_existsChecks;
    std::vector<TableStatement> m_deletes;
    KnownRecords m_knownRecords;               // the write transaction's, for requireWrittenValues
    std::unique_ptr<ReaderPool> m_readers;     // admins and the server's own reads
    std::unique_ptr<ReaderPool> m_userReaders; // non-admins: own Users row only
    std::atomic<bool> m_stoppingTexts{false};
    DbHandle m_outcomeReader;               // batchOutcome(), which must not wait for a write
    std::mutex m_outcomeMutex;              // m_outcomeReader and m_runningBatch
    std::optional<BatchKey> m_runningBatch; // the named batch being applied
    RowSetLimits m_limits;
    std::chrono::milliseconds m_queryTimeout{10'000};
};
