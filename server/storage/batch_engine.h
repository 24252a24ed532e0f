#pragma once

#include "model/records.h"
#include "model/schema.h"
#include "server/storage/batch_outcome.h"
#include "server/storage/journal.h"
#include "server/storage/sql_value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/// What a storage engine gives the one write loop (batch_loop.h): a transaction on its write
/// connection, the row writes and reads inside it, and its ledger of named batches. The loop
/// calls it under the engine's write mutex, one request at a time. Refusals throw ApiError,
/// failures of the database StorageError; a transaction not committed is rolled back.
class BatchEngine {
public:
    /// A write transaction; rolled back on destruction unless committed.
    class WriteTransaction {
    public:
        virtual ~WriteTransaction() = default;
        virtual void commit() = 0;
    };
    /// The mark, seen by batchOutcome(), that a named batch is being applied; held while it
    /// lives.
    class RunningMark {
    public:
        virtual ~RunningMark() = default;
    };

    virtual ~BatchEngine() = default;

    virtual std::unique_ptr<WriteTransaction> beginWrite() = 0;

    /// Adds a row, missing fields at their defaults, after checking the written values
    /// against the rules (ApiError 400). Returns the new ID.
    virtual TID insertRow(const TableInfo& table, const FieldValues& values) = 0;
    /// Overwrites the given fields after checking them; ApiError 404 when there is no row.
    /// With `before`, fills it with what the row held (journalColumns(table, &values)),
    /// read in the same transaction just before the write.
    virtual void updateRow(const TableInfo& table, TID id, const FieldValues& values,
                           RowBefore* before) = 0;
    /// Deletes a row (a user with their credentials); ApiError 404 when there is none. With
    /// `before`, fills it with what the row held (journalColumns(table)).
    virtual void deleteRow(const TableInfo& table, TID id, RowBefore* before) = 0;
    /// Stores journal entries in the current transaction (on PostgreSQL under the journal's
    /// lock, taken before their numbers are drawn and held to the commit).
    virtual void storeJournal(const std::vector<JournalEntry>& entries) = 0;
    /// The row's current values of `columns` (indexes into the table's columns), each typed
    /// as its column's kind; nothing when there is no such row. The row stays as read until
    /// the transaction ends, whatever another instance does.
    virtual std::optional<std::vector<SqlValue>>
    readRow(const TableInfo& table, TID id, const std::vector<std::size_t>& columns) = 0;

    /// Before the first write of a Users row in the transaction: writers of Users on every
    /// instance take turns, so that two of them cannot each see the other's Admin left.
    virtual void lockUsers() = 0;
    /// Throws ApiError 409 when the transaction's writes left no user with the role Admin.
    virtual void requireAnAdminLeft() = 0;

    virtual std::unique_ptr<RunningMark> markRunning(const BatchKey& key) = 0;
    /// The ledger (_batch_outcomes), written and read in the current transaction if any.
    virtual void recordOutcome(const BatchKey& key, const BatchOutcome& outcome,
                               std::int64_t startedOn) = 0;
    virtual std::optional<BatchOutcome> findOutcome(const BatchKey& key) = 0;
    virtual void forgetOutcomesBefore(std::int64_t before) = 0;
};
