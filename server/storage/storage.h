#pragma once

#include "model/records.h"
#include "model/schema.h"
#include "server/storage/batch_outcome.h"
#include "server/storage/journal_read.h"
#include "server/storage/query_caller.h"
#include "server/storage/row_set.h"
#include "server/storage/sql_value.h"
#include "server/storage/storage_error.h"
#include "server/storage/write_caller.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SeedData;
class SessionStore;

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

/// The operation with each reference filled in from `ids`, the IDs of the batch's adds so far
/// (the batch reader lets only earlier adds be named).
BatchOp withRefsResolved(const BatchOp& op, const std::vector<TID>& ids);
/// Operations per transaction for a batch asked to run in `chunk`s: all of them in one when
/// an operation names an earlier add (its ID must be there) or `chunk` is 0.
std::size_t batchChunkSize(const std::vector<BatchOp>& ops, std::size_t chunk);

/// A site as the site selection lists it.
struct SiteChoice {
    TID id = 0;
    std::string stac;
    std::string name;
};

/// Where the records live. Every engine gives the same answers: the same rows in the same
/// order with the same types, IDs never handed out twice, batches in transactions of at most
/// `chunk` operations. Refusals throw ApiError, failures of the database StorageError
/// (storageFailure() says how each is answered).
class Storage {
public:
    virtual ~Storage() = default;

    /// Rows of `table` matching a client WHERE text, as a row-set answer written as it is
    /// read. The text is prepared here (a refused text throws ApiError 400); the source holds
    /// a reader connection until it is destroyed, and its time limit counts only the time
    /// spent reading, not the time its pieces wait to be sent.
    virtual std::unique_ptr<RowSetSource> query(const TableInfo& table, std::string_view where,
                                                const std::vector<SqlValue>& params,
                                                const QueryCaller& caller) = 0;
    /// The rows of a client SELECT text, as query() gives them.
    virtual std::unique_ptr<RowSetSource> select(std::string_view sql,
                                                 const QueryCaller& caller) = 0;

    // The writes, for `caller` (the server's own commands leave it empty). They run through
    // the one write loop of batch_loop.h, which appends every write's journal entries,
    // naming the caller and the batch, in the write's own transaction: a write that is
    // rolled back leaves none.

    /// Adds a row; missing fields get their defaults. Returns the new ID.
    virtual TID add(const TableInfo& table, const FieldValues& values,
                    const WriteCaller& caller = {}) = 0;
    /// Overwrites the given fields; ApiError 404 when there is no such row.
    virtual void update(const TableInfo& table, TID id, const FieldValues& values,
                        const WriteCaller& caller = {}) = 0;
    /// Deletes a row; ApiError 404 when there is no such row.
    virtual void remove(const TableInfo& table, TID id, const WriteCaller& caller = {}) = 0;
    /// Applies the operations in order, in transactions of at most `chunk` operations (0:
    /// all of them in one); a batch whose operations refer to its own adds is applied in one
    /// transaction, so a reference never outlives a rolled-back add. Returns the IDs of the
    /// adds. On failure the failing transaction is rolled back and the ApiError thrown
    /// carries the count of operations committed before it.
    virtual std::vector<TID> applyBatch(const std::vector<BatchOp>& ops, std::size_t chunk = 10'000,
                                        const WriteCaller& caller = {}) = 0;
    /// As applyBatch, for a batch its client named: the outcome is recorded in the
    /// transactions that apply the operations (and, for a refusal, just after), and a key
    /// recorded before is not applied again: its recorded outcome is returned instead.
    virtual BatchOutcome applyNamedBatch(const std::vector<BatchOp>& ops, std::size_t chunk,
                                         const BatchKey& key, const WriteCaller& caller = {}) = 0;
    /// The outcome of a named batch: Running while it is being applied, nothing when the key
    /// is unknown (never received, or forgotten after kBatchOutcomeLifetime).
    virtual std::optional<BatchOutcome> batchOutcome(const BatchKey& key) = 0;

    /// Every site's STAC once, ascending.
    virtual std::vector<std::string> listStacs() = 0;
    /// The sites by STAC; with `hasNodes` only those that own a node.
    virtual std::vector<SiteChoice> listSites(bool hasNodes) = 0;
    /// The distinct non-empty node types of IFC and SYS nodes, ascending.
    virtual std::vector<std::string> listNodeTypes() = 0;
    /// Deletes a node and its ports and clears PatchedToID and TrafficID on the ports that
    /// were patched to them (stamping their EditedBy and EditedOn), in one transaction. A
    /// missing node is not an error.
    virtual void deleteNode(TID nodeId, const WriteCaller& caller = {}) = 0;

    /// The journal's entries past query.since that the caller may see (Users entries only
    /// for Admins), with the seq bounds of the same moment.
    virtual ChangesPage changes(const ChangesQuery& query, const QueryCaller& caller) = 0;
    /// A record's journal entries, newest first.
    virtual std::vector<JournalRow> history(const HistoryQuery& query) = 0;
    /// Deletes journal entries written before `olderThan` (never the newest one), in
    /// transactions of their own between the writes; returns how many went.
    virtual std::int64_t pruneJournal(TTimeLog olderThan) = 0;

    /// Checks a login; on success counts it (LoginCount, EditedOn, journalled as the user's
    /// own write) and returns the record.
    virtual std::optional<TOrmUsers> login(std::string_view name,
                                           std::string_view passwordDigest) = 0;
    /// The Users row of that ID, if any.
    virtual std::optional<TOrmUsers> user(TID id) = 0;
    /// Adds a user with a password; throws std::runtime_error when the name is taken.
    virtual TID addUser(std::string_view name, std::string_view role, std::string_view fullName,
                        std::string_view passwordDigest) = 0;
    /// Sets the password of the one user of that name; throws std::runtime_error otherwise.
    virtual void setPassword(std::string_view name, std::string_view passwordDigest) = 0;
    /// Sets the password of the user of that ID; ApiError 404 when there is none.
    virtual void setPasswordOf(TID userId, std::string_view passwordDigest) = 0;
    /// Whether the digest is the password of the user of that ID (false when there is none).
    virtual bool passwordMatches(TID userId, std::string_view passwordDigest) = 0;
    /// Inserts seed records with their IDs into empty tables, in one transaction; throws
    /// std::runtime_error when a seeded table already holds rows.
    virtual void seed(const SeedData& data) = 0;

    virtual RowSetLimits& limits() = 0;
    /// How long a client text may run.
    virtual void setQueryTimeout(std::chrono::milliseconds timeout) = 0;
    /// How long a write waits for a lock held by another process or instance before it fails.
    virtual void setBusyTimeout(std::chrono::milliseconds timeout) = 0;
    /// How long a read waits for a free reader connection before it answers 503.
    virtual void setReaderWait(std::chrono::milliseconds wait) = 0;
    /// Ends the client texts running now, and any started later, at their next step: the
    /// server is stopping and must not wait for their time limits. The default does nothing.
    virtual void stopClientTexts() {}

    /// Where this engine keeps sessions; the default keeps them in this server's memory.
    virtual std::unique_ptr<SessionStore> makeSessions();
};
