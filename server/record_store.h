#pragma once

#include "model/records.h"
#include "model/schema.h"
#include "server/batch_ledger.h"
#include "server/read_guard.h"
#include "server/reader_pool.h"
#include "server/row_set_writer.h"
#include "server/sql_value.h"
#include "server/sqlite_db.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SeedData;

/// A field of a batch operation that takes the ID of an add made earlier in the batch.
struct BatchRef {
    std::size_t column = 0;
    std::size_t addIndex = 0; // among the batch's adds, counted from 0

    bool operator==(const BatchRef&) const = default;
};

/// One queued operation of a batch, already checked against the schema.
struct BatchOp {
    enum class Kind { Add, Update, Delete };
    Kind kind = Kind::Add;
    const TableInfo* table = nullptr;
    TID id = 0;
    FieldValues values;
    /// Update and delete: the values the row must hold when the operation runs, checked in
    /// its transaction; a row that holds others refuses the batch with 409.
    FieldValues expect;
    std::vector<BatchRef> refs;

    bool operator==(const BatchOp&) const = default;
};

/// A site as the site selection lists it.
struct SiteChoice {
    TID id = 0;
    std::string stac;
    std::string name;
};

/// All SQL of the records server. Writes go through one connection behind a mutex; client
/// texts run on read-only connections under the read guard. Refusals throw ApiError,
/// storage failures SqliteError; nothing of a failed write is kept.
class RecordStore {
public:
    /// Creates the database file if needed and brings its schema to the latest version.
    static void initialize(const std::string& path);

    /// Opens an initialised database for serving (or for the set-up commands); throws when
    /// the schema is missing or out of date. `readers` read-only connections are opened.
    RecordStore(const std::string& path, int readers = 4);
    ~RecordStore();

    /// Rows of `table` matching a client WHERE text, as a row-set answer written as it is
    /// read. The text is prepared here (a refused text throws ApiError 400); the source holds
    /// a reader connection until it is destroyed, and its time limit counts only the time
    /// spent reading, not the time its pieces wait to be sent.
    std::unique_ptr<RowSetSource> query(const TableInfo& table, std::string_view where,
                                        const std::vector<SqlValue>& params, const QueryCaller& caller);
    /// The rows of a client SELECT text, as query() gives them.
    std::unique_ptr<RowSetSource> select(std::string_view sql, const QueryCaller& caller);

    /// Adds a row; missing fields get their defaults. Returns the new ID.
    TID add(const TableInfo& table, const FieldValues& values);
    /// Overwrites the given fields; ApiError 404 when there is no such row.
    void update(const TableInfo& table, TID id, const FieldValues& values);
    /// Deletes a row; ApiError 404 when there is no such row.
    void remove(const TableInfo& table, TID id);
    /// Applies the operations in order, in transactions of at most `chunk` operations (0:
    /// all of them in one); a batch whose operations refer to its own adds is applied in one
    /// transaction, so a reference never outlives a rolled-back add. Returns the IDs of the
    /// adds. On failure the failing transaction is rolled back and the ApiError thrown
    /// carries the count of operations committed before it.
    std::vector<TID> applyBatch(const std::vector<BatchOp>& ops, std::size_t chunk = 10'000);
    /// As applyBatch, for a batch its client named: the outcome is recorded in the
    /// transactions that apply the operations (and, for a refusal, just after), and a key
    /// recorded before is not applied again: its recorded outcome is returned instead.
    BatchOutcome applyNamedBatch(const std::vector<BatchOp>& ops, std::size_t chunk, const BatchKey& key);
    /// The outcome of a named batch: Running while it is being applied, nothing when the key
    /// is unknown (never received, or forgotten after kBatchOutcomeLifetime).
    std::optional<BatchOutcome> batchOutcome(const BatchKey& key);

    /// Every site's STAC once, ascending.
    std::vector<std::string> listStacs();
    /// The sites by STAC; with `hasNodes` only those that own a node.
    std::vector<SiteChoice> listSites(bool hasNodes);
    /// The distinct non-empty node types of IFC and SYS nodes, ascending.
    std::vector<std::string> listNodeTypes();
    /// Deletes a node and its ports and clears PatchedToID and TrafficID on the ports that
    /// were patched to them, in one transaction. A missing node is not an error.
    void deleteNode(TID nodeId);

    /// Checks a login; on success counts it (LoginCount, EditedOn) and returns the record.
    std::optional<TOrmUsers> login(std::string_view name, std::string_view passwordDigest);
    /// The Users row of that ID, if any.
    std::optional<TOrmUsers> user(TID id);
    /// Adds a user with a password; throws std::runtime_error when the name is taken.
    TID addUser(std::string_view name, std::string_view role, std::string_view fullName,
                std::string_view passwordDigest);
    /// Sets the password of the one user of that name; throws std::runtime_error otherwise.
    void setPassword(std::string_view name, std::string_view passwordDigest);
    /// Sets the password of the user of that ID; ApiError 404 when there is none.
    void setPasswordOf(TID userId, std::string_view passwordDigest);
    /// Whether the digest is the password of the user of that ID (false when there is none).
    bool passwordMatches(TID userId, std::string_view passwordDigest);
    /// Inserts seed records with their IDs into empty tables, in one transaction; throws
    /// std::runtime_error when a seeded table already holds rows.
    void seed(const SeedData& data);

    RowSetLimits& limits() { return m_limits; }
    /// How long a client text may run.
    void setQueryTimeout(std::chrono::milliseconds timeout) { m_queryTimeout = timeout; }
    /// How long a write waits for a lock held by another process before it fails.
    void setBusyTimeout(std::chrono::milliseconds timeout);
    /// How long a read waits for a free reader connection before it answers 503.
    void setReaderWait(std::chrono::milliseconds wait);

private:
    Statement& cached(std::string_view sql);
    /// Throws ApiError 400 naming the field when a value is outside its set or a reference
    /// names no record.
    void requireWrittenValues(const TableInfo& table, const FieldValues& values);
    TID insertRow(const TableInfo& table, const FieldValues& values);
    void updateRow(const TableInfo& table, TID id, const FieldValues& values);
    void deleteRow(const TableInfo& table, TID id);
    void applyOp(const BatchOp& op, std::vector<TID>& ids);
    /// applyBatch's work, under the write mutex; with a key, each transaction also records
    /// the batch's outcome so far.
    std::vector<TID> applyChunks(const std::vector<BatchOp>& ops, std::size_t chunk, const BatchKey* key);
    /// Throws ApiError 409 when the transaction's writes left no user with the role Admin.
    void requireAnAdminLeft();
    void checkExpected(const TableInfo& table, TID id, const FieldValues& expect);
    void applyReferringOp(const BatchOp& op, std::vector<TID>& ids);
    std::unique_ptr<RowSetSource> runClientText(std::string_view sql, const std::vector<SqlValue>& params,
                              const std::vector<SqlValue>& inlineValues,
                                                std::vector<std::string_view> fields, const QueryCaller& caller);
    std::vector<std::string> readTexts(const char* sql);
    std::optional<TOrmUsers> readUser(TID id);
    void storeCredentials(TID userId, std::string_view passwordDigest);

    DbHandle m_writer;
    std::mutex m_writeMutex;
    std::map<std::string, Statement, std::less<>> m_statements;
    std::unique_ptr<ReaderPool> m_readers;     // admins and the server's own reads
    std::unique_ptr<ReaderPool> m_userReaders; // non-admins: own Users row only
    DbHandle m_outcomeReader;                // batchOutcome(), which must not wait for a write
    std::mutex m_outcomeMutex;                // m_outcomeReader and m_runningBatch
    std::optional<BatchKey> m_runningBatch;   // the named batch being applied
    RowSetLimits m_limits;
    std::chrono::milliseconds m_queryTimeout{10'000};
};
