/*
 * Carries out the request side of Storage for an engine. Client reads become one text for
 * runClientText() and do not take the write mutex; the writes hold it and go to batch_loop, which
 * works on this object as its BatchEngine.
 */
#include "server/storage/storage_engine.h"

#include "server/storage/batch_loop.h"
#include "server/storage/table_query.h"

std::unique_ptr<RowSetSource> StorageEngine::query(const TableInfo& table, std::string_view where,
                                                   const std::vector<SqlValue>& params,
                                                   const QueryCaller& caller) {
    TableQuery text = tableQuery(table, where);
    // The inline values stay apart from the client's own parameters because they are bound after
    // them.
    return runClientText(text.sql, params, text.inlineValues, std::move(text.fields), caller);
}

std::unique_ptr<RowSetSource> StorageEngine::select(std::string_view sql,
                                                    const QueryCaller& caller) {
    // Without a field list the answer's columns keep the names the database gives them.
    return runClientText(sql, {}, {}, {}, caller);
}

TID StorageEngine::add(const TableInfo& table, const FieldValues& values,
                       const WriteCaller& caller) {
    std::lock_guard lock(m_writeMutex);
    return batch_loop::add(*this, table, values, caller);
}

void StorageEngine::update(const TableInfo& table, TID id, const FieldValues& values,
                           const WriteCaller& caller) {
    std::lock_guard lock(m_writeMutex);
    batch_loop::update(*this, table, id, values, caller);
}

void StorageEngine::remove(const TableInfo& table, TID id, const WriteCaller& caller) {
    std::lock_guard lock(m_writeMutex);
    batch_loop::remove(*this, table, id, caller);
}

std::vector<TID> StorageEngine::applyBatch(const std::vector<BatchOp>& ops, std::size_t chunk,
                                           const WriteCaller& caller) {
    // Held for the whole batch, not per transaction, so no other write that takes this mutex runs
    // between two chunks.
    std::lock_guard lock(m_writeMutex);
    return batch_loop::applyBatch(*this, ops, chunk, caller);
}

BatchOutcome StorageEngine::applyNamedBatch(const std::vector<BatchOp>& ops, std::size_t chunk,
                                            const BatchKey& key, const WriteCaller& caller) {
    std::lock_guard lock(m_writeMutex);
    return batch_loop::applyNamedBatch(*this, ops, chunk, key, caller);
}
