#pragma once

#include "server/postgres/pg_connection.h"
#include "server/storage/batch_outcome.h"

// The _batch_outcomes table on PostgreSQL, as batch_ledger keeps it on SQLite. Writes run
// in the caller's transaction (or alone when there is none).
namespace pg_batch_ledger {

void record(PgConnection& connection, const BatchKey& key, const BatchOutcome& outcome,
            std::int64_t now);
std::optional<BatchOutcome> find(PgConnection& connection, const BatchKey& key);
void forgetOlderThan(PgConnection& connection, std::int64_t before);

/// An advisory lock on the batch's key for as long as it lives: the mark that the batch is
/// being applied, seen by every instance.
class RunningMark {
public:
    RunningMark(PgConnection& connection, const BatchKey& key);
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
    ~RunningMark();

private:
    PgConnection& m_connection;
    std::int64_t m_lock;
};

/// Whether some instance holds the batch's running mark now.
bool isRunning(PgConnection& connection, const BatchKey& key);

} // namespace pg_batch_ledger
