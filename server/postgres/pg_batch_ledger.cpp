/*
 * Keeps the outcome of a named batch in a table row and marks a running batch with a PostgreSQL
 * advisory lock. The row is keyed by user and batch ID, and the lock by a hash of the same pair,
 * so every process derives the same key. While a RunningMark lives, isRunning() on another
 * connection finds the lock taken.
 */
#include "server/postgres/pg_batch_ledger.h"

#include <nlohmann/json.hpp>

namespace pg_batch_ledger {
namespace {

// FNV-1a over the user and the batch ID: the advisory lock's key.
std::int64_t lockKey(const BatchKey& key) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::string_view bytes) {
        for (char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    mix(std::to_string(key.userId));
    // Without the separator, user 1 with batch "23" and user 12 with batch "3" would hash the same
    // bytes.
    mix(":");
    mix(key.batchId);
    return static_cast<std::int64_t>(hash);
}

} // namespace

void record(PgConnection& connection, const BatchKey& key, const BatchOutcome& outcome,
            std::int64_t now) {
    // CreatedOn is not among the updated columns, so a batch recorded again keeps its first time,
    // and forgetOlderThan() counts its age from there.
    connection.exec(
        "INSERT INTO _batch_outcomes (UserID, BatchID, State, Applied, Ids, Status, Error, "
        "CreatedOn) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (UserID, BatchID) DO UPDATE SET "
        "State = excluded.State, Applied = excluded.Applied, Ids = excluded.Ids, "
        "Status = excluded.Status, Error = excluded.Error",
        PgParams()
            .add(key.userId)
            .add(key.batchId)
            .add(batch_ledger::stateName(outcome.state))
            .add(outcome.applied)
            .add(outcome.ids.empty() ? std::string("[]") : nlohmann::json(outcome.ids).dump())
            .add(std::int64_t{outcome.status})
            .add(outcome.error)
            .add(now));
}

std::optional<BatchOutcome> find(PgConnection& connection, const BatchKey& key) {
    PgResult row = connection.exec("SELECT State, Applied, Ids, Status, Error FROM _batch_outcomes "
                                   "WHERE UserID = $1 AND BatchID = $2",
                                   PgParams().add(key.userId).add(key.batchId));
    if (row.rows() == 0)
        return std::nullopt;
    BatchOutcome outcome;
    outcome.state = batch_ledger::stateOf(row.text(0, 0));
    outcome.applied = row.integer(0, 1);
    try {
        outcome.ids = nlohmann::json::parse(row.text(0, 2)).get<std::vector<TID>>();
    } catch (const nlohmann::json::exception& e) {
        throw PgError("XX001", std::string("a recorded batch outcome is damaged: ") + e.what());
    }
    outcome.status = static_cast<int>(row.integer(0, 3));
    outcome.error = std::string(row.text(0, 4));
    return outcome;
}

void forgetOlderThan(PgConnection& connection, std::int64_t before) {
    connection.exec("DELETE FROM _batch_outcomes WHERE CreatedOn < $1", PgParams().add(before));
}

RunningMark::RunningMark(PgConnection& connection, const BatchKey& key)
    : m_connection(connection), m_lock(lockKey(key)) {
    // Waits while another session holds the key. The lock belongs to the session, not to a
    // transaction, so it outlasts commits made while the batch is applied.
    m_connection.exec("SELECT pg_advisory_lock($1)", PgParams().add(m_lock));
}

RunningMark::~RunningMark() {
    try {
        m_connection.exec("SELECT pg_advisory_unlock($1)", PgParams().add(m_lock));
    } catch (const PgError&) {
        // A lost connection has let go of its locks.
    }
}

bool isRunning(PgConnection& connection, const BatchKey& key) {
    const std::int64_t lock = lockKey(key);
    // The lock is taken only as a probe and given back at once. A session can take its own
    // advisory lock again, so on the connection that holds the mark this would answer false: ask
    // on a different one.
    if (connection.exec("SELECT pg_try_advisory_lock($1)", PgParams().add(lock)).text(0, 0) ==
        "t") {
        connection.exec("SELECT pg_advisory_unlock($1)", PgParams().add(lock));
        return false;
    }
    return true;
}

} // namespace pg_batch_ledger
