#pragma once

#include "server/postgres/pg_connection.h"
#include "server/postgres/pg_pool.h"
#include "server/storage/storage.h"
#include "server/storage/storage_engine.h"

#include <memory>
#include <mutex>

/// The PostgreSQL engine. Writes go through one connection behind a mutex (other instances
/// write through their own; the database orders them); the server's own reads, logins and
/// sessions use a small pool of connections as the owner; client texts run on connections
/// as the reader role (SELECT on the six record tables alone) in READ ONLY transactions
/// under a time limit and work_mem, and a non-admin sees only their own Users row by the
/// table's row-level security.
class PgStore : public StorageEngine {
public:
    /// Brings the schema of an existing database to the latest version and grants the
    /// reader role its rights.
    static void initialize(const std::string& uri);

    PgStore(const std::string& uri, int readers = 4);
    ~PgStore() override;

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

    std::unique_ptr<SessionStore> makeSessions() override;

private:
    std::unique_ptr<RowSetSource> runClientText(std::string_view sql,
                                                const std::vector<SqlValue>& params,
                                                const std::vector<SqlValue>& inlineValues,
                                                std::vector<std::string_view> fields,
                                                const QueryCaller& caller) override;
    PgPool& readers();
    void identify(PgPool::Lease& reader, const QueryCaller& caller);

    void requireWrittenValues(const TableInfo& table, const FieldValues& values);

    // The engine the write loop runs over, on the write connection.
    std::unique_ptr<WriteTransaction> beginWrite() override;
    TID insertRow(const TableInfo& table, const FieldValues& values) override;
    /// With `before`, the row's values before the write come back from the same statement.
    void updateRow(const TableInfo& table, TID id, const FieldValues& values,
                   RowBefore* before) override;
    void deleteRow(const TableInfo& table, TID id, RowBefore* before) override;
    void storeJournal(const std::vector<JournalEntry>& entries) override;
    std::optional<std::vector<SqlValue>> readRow(const TableInfo& table, TID id,
                                                 const std::vector<std::size_t>& columns) override;
    void lockUsers() override;
    void requireAnAdminLeft() override;
    std::unique_ptr<RunningMark> markRunning(const BatchKey& key) override;
    void recordOutcome(const BatchKey& key, const BatchOutcome& outcome,
                       std::int64_t startedOn) override;
    std::optional<BatchOutcome> findOutcome(const BatchKey& key) override;
    void forgetOutcomesBefore(std::int64_t before) override;

    void storeCredentials(TID userId, std::string_view passwordDigest);
    std::vector<std::string> readTexts(const char* sql);

    std::string m_uri;
    std::unique_ptr<PgConnection> m_writer;
    std::unique_ptr<PgPool> m_own;
    std::mutex m_readersMutex;
    std::unique_ptr<PgPool> m_readers; // opened on the first client text
    int m_readerCount;
    std::chrono::milliseconds m_readerWait{2'000};
    RowSetLimits m_limits;
    std::chrono::milliseconds m_queryTimeout{10'000};
    std::chrono::milliseconds m_busyTimeout{5'000};
};
