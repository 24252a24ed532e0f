#pragma once

#include "server/pg_connection.h"
#include "server/pg_pool.h"
#include "server/storage.h"

#include <memory>
#include <mutex>

/// The PostgreSQL engine. Writes go through one connection behind a mutex (other instances
/// write through their own; the database orders them); the server's own reads, logins and
/// sessions use a small pool of connections as the owner; client texts run on connections
/// as the reader role (SELECT on the six record tables alone) in READ ONLY transactions
/// under a time limit and work_mem, and a non-admin sees only their own Users row by the
/// table's row-level security.
class PgStore : public Storage {
public:
    /// Brings the schema of an existing database to the latest version and grants the
    /// reader role its rights.
    static void initialize(const std::string& uri);

    PgStore(const std::string& uri, int readers = 4);
    ~PgStore() override;

    std::unique_ptr<RowSetSource> query(const TableInfo& table, std::string_view where,
                                        const std::vector<SqlValue>& params,
                                        const QueryCaller& caller) override;
    std::unique_ptr<RowSetSource> select(std::string_view sql, const QueryCaller& caller) override;

    TID add(const TableInfo& table, const FieldValues& values, const WriteAuthor& author) override;
    void update(const TableInfo& table, TID id, const FieldValues& values,
                const WriteAuthor& author) override;
    void remove(const TableInfo& table, TID id, const WriteAuthor& author) override;
    std::vector<TID> applyBatch(const std::vector<BatchOp>& ops, const WriteAuthor& author,
                                std::size_t chunk = 10'000) override;
    BatchOutcome applyNamedBatch(const std::vector<BatchOp>& ops, std::size_t chunk,
                                 const BatchKey& key, const WriteAuthor& author) override;
    std::optional<BatchOutcome> batchOutcome(const BatchKey& key) override;

    std::vector<std::string> listStacs() override;
    std::vector<SiteChoice> listSites(bool hasNodes) override;
    std::vector<std::string> listNodeTypes() override;
    void deleteNode(TID nodeId, const WriteAuthor& author) override;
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

    /// The owner's connections, for the sessions.

private:
    std::unique_ptr<RowSetSource> runClientText(std::string_view sql,
                                                const std::vector<SqlValue>& params,
                                                const std::vector<SqlValue>& inlineValues,
                                                const std::vector<std::string_view>& fields,
                                                const QueryCaller& caller);
    PgPool& readers();
    void identify(PgPool::Lease& reader, const QueryCaller& caller);

    void requireWrittenValues(const TableInfo& table, const FieldValues& values);
    TID insertRow(const TableInfo& table, const FieldValues& values);
    /// With `before`, answers what the row held before the write (in the same statement),
    /// for the journal.
    void updateRow(const TableInfo& table, TID id, const FieldValues& values, RowBefore* before);
    void deleteRow(const TableInfo& table, TID id, RowBefore* before);
    /// Stores the journal's entries in the open transaction and forgets them.
    void storeJournalOf(JournalBuffer& journal);
    /// A single add, update or delete in a transaction of its own; returns the row's ID.
    TID applySingle(const BatchOp& op, const WriteAuthor& author);
    std::vector<TID> applyChunks(const std::vector<BatchOp>& ops, std::size_t chunk,
                                 const BatchKey* key, const WriteAuthor& author);
    /// Applies one operation; with a journal, records the entry of its write there.
    void applyOp(const BatchOp& op, std::vector<TID>& ids, JournalBuffer* journal);
    void applyReferringOp(const BatchOp& op, std::vector<TID>& ids, JournalBuffer* journal);
    void checkExpected(const TableInfo& table, TID id, const FieldValues& expect);
    void lockUsers();
    void requireAnAdminLeft();
    void storeCredentials(TID userId, std::string_view passwordDigest);
    std::vector<std::string> readTexts(const char* sql);

    std::string m_uri;
    std::mutex m_writeMutex;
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
