#pragma once

#include "server/storage/batch_engine.h"
#include "server/storage/storage.h"
#include "server/storage/write_caller.h"

#include <cstddef>
#include <vector>

// The one way records are written, on either engine: single writes and batches alike run
// their operations here, over the engine's transaction and row writes, so that what a write
// must check or record beside the rows is written once. Callers hold the engine's write
// mutex. Refusals throw ApiError; a failure of the database inside a batch is turned into
// the ApiError storageFailure() gives, carrying the count of operations committed before it.
namespace batch_loop {

/// Storage::add, update and remove: one operation in a transaction of its own, a change to
/// Users refused (409) when it leaves no Admin. A failure of the database throws
/// StorageError.
TID add(BatchEngine& engine, const TableInfo& table, const FieldValues& values,
        const WriteCaller& caller);
void update(BatchEngine& engine, const TableInfo& table, TID id, const FieldValues& values,
            const WriteCaller& caller);
void remove(BatchEngine& engine, const TableInfo& table, TID id, const WriteCaller& caller);

/// Storage::applyBatch.
std::vector<TID> applyBatch(BatchEngine& engine, const std::vector<BatchOp>& ops, std::size_t chunk,
                            const WriteCaller& caller);
/// Storage::applyNamedBatch.
BatchOutcome applyNamedBatch(BatchEngine& engine, const std::vector<BatchOp>& ops,
                             std::size_t chunk, const BatchKey& key, const WriteCaller& caller);

} // namespace batch_loop
