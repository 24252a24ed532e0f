#include "server/sqlite/batch_ledger.h"

#include "server/sqlite/sqlite_db.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace batch_ledger {

void record(sqlite3* db, const BatchKey& key, const BatchOutcome& outcome, std::int64_t now) {
    Statement write(db,
                    "INSERT INTO _batch_outcomes (UserID, BatchID, State, Applied, Ids, Status, "
                    "Error, CreatedOn) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (UserID, BatchID) DO UPDATE SET "
                    "State = excluded.State, Applied = excluded.Applied, Ids = excluded.Ids, "
                    "Status = excluded.Status, Error = excluded.Error");
    write.bindInt(1, key.userId);
    write.bindText(2, key.batchId);
    write.bindText(3, stateName(outcome.state));
    write.bindInt(4, outcome.applied);
    write.bindText(5, outcome.ids.empty() ? std::string("[]") : nlohmann::json(outcome.ids).dump());
    write.bindInt(6, outcome.status);
    write.bindText(7, outcome.error);
    write.bindInt(8, now);
    write.step();
}

std::optional<BatchOutcome> find(sqlite3* db, const BatchKey& key) {
    Statement read(db, "SELECT State, Applied, Ids, Status, Error FROM _batch_outcomes WHERE "
                       "UserID = ? AND BatchID = ?");
    read.bindInt(1, key.userId);
    read.bindText(2, key.batchId);
    if (!read.step())
        return std::nullopt;
    BatchOutcome outcome;
    outcome.state = stateOf(read.columnText(0));
    outcome.applied = read.columnInt(1);
    // Written only by record(); a text that does not parse means a damaged row, which is
    // reported like any other storage failure.
    try {
        outcome.ids = nlohmann::json::parse(read.columnText(2)).get<std::vector<TID>>();
    } catch (const nlohmann::json::exception& e) {
        throw SqliteError(SQLITE_CORRUPT,
                          std::string("a recorded batch outcome is damaged: ") + e.what());
    }
    outcome.status = static_cast<int>(read.columnInt(3));
    outcome.error = read.columnText(4);
    return outcome;
}

void forgetOlderThan(sqlite3* db, std::int64_t before) {
    Statement drop(db, "DELETE FROM _batch_outcomes WHERE CreatedOn < ?");
    drop.bindInt(1, before);
    drop.step();
}

} // namespace batch_ledger
