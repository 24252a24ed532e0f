#pragma once

#include "server/storage/batch_outcome.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

// The _batch_outcomes table. Writes run inside the caller's transaction, so the outcome a
// client is told is always the one the records show.
namespace batch_ledger {

/// Stores (or replaces) the outcome of the batch; `now` in seconds since the epoch.
void record(sqlite3* db, const BatchKey& key, const BatchOutcome& outcome, std::int64_t now);
/// The recorded outcome, if the batch is known.
std::optional<BatchOutcome> find(sqlite3* db, const BatchKey& key);
/// Drops the outcomes recorded before `before` (seconds since the epoch).
void forgetOlderThan(sqlite3* db, std::int64_t before);

} // namespace batch_ledger
