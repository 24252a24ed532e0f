#pragma once

#include "server/storage/batch_engine.h"
#include "server/storage/storage.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

/// The base of both engines: Storage whose writes run through the one write loop
/// (batch_loop.h) over the BatchEngine that the engine also is, one request at a time under
/// the write mutex.
class StorageEngine : public Storage, protected BatchEngine {
public:
    std::unique_ptr<RowSetSource> query(const TableInfo& table, std::string_view where,
                                        const std::vector<SqlValue>& params,
                                        const QueryCaller& caller) override;
    std::unique_ptr<RowSetSource> select(std::string_view sql, const QueryCaller& caller) override;

    TID add(const TableInfo& table, const FieldValues& values,
            const WriteCaller& caller = {}) override;
    void update(const TableInfo& table, TID id, const FieldValues& values,
                const WriteCaller& caller = {}) override;
    void remove(const TableInfo& table, TID id, const WriteCaller& caller = {}) override;
    std::vector<TID> applyBatch(const std::vector<BatchOp>& ops, std::size_t chunk = 10'000,
                                const WriteCaller& caller = {}) override;
    BatchOutcome applyNamedBatch(const std::vector<BatchOp>& ops, std::size_t chunk,
                                 const BatchKey& key, const WriteCaller& caller = {}) override;

protected:
    /// A client text on one of the engine's reader connections, as query() describes it:
    /// `inlineValues` are the values tableQuery() took out of a WHERE text, bound after
    /// `params`; `fields` name the answer's columns (empty: as the database names them).
    virtual std::unique_ptr<RowSetSource> runClientText(std::string_view sql,
                                                        const std::vector<SqlValue>& params,
                                                        const std::vector<SqlValue>& inlineValues,
                                                        std::vector<std::string_view> fields,
                                                        const QueryCaller& caller) = 0;

    /// Held by every use of the engine's write connection.
    std::mutex m_writeMutex;
};
