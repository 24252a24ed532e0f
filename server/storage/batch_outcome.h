#pragma once

#include "model/records.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A batch as its client named it. Batch IDs are the client's own, so the same text sent by
/// two users names two batches.
struct BatchKey {
    TID userId = 0;
    std::string batchId;

    bool operator==(const BatchKey&) const = default;
};

/// What became of a named batch, as the server recorded it.
struct BatchOutcome {
    enum class State { Running, Applied, Failed };
    State state = State::Running;
    std::int64_t applied = 0; // operations committed
    std::vector<TID> ids;     // Applied: the IDs of the batch's adds, in order
    int status = 0;           // Failed: the status the batch was refused with
    std::string error;        // Failed: why
};

/// Turns a recorded "running" into the failure it is when no instance runs the batch any
/// more: the server stopped, or its refusal could not be written, after what it committed.
inline void markInterrupted(BatchOutcome& outcome) {
    outcome.state = BatchOutcome::State::Failed;
    outcome.status = 500;
    outcome.error = "the batch was interrupted";
}

/// How long the outcome of a named batch is kept for its client to ask about.
inline constexpr std::chrono::hours kBatchOutcomeLifetime{24};

// What both engines' ledgers share.
namespace batch_ledger {

/// Seconds since the epoch, the ledger's clock.
std::int64_t now();
/// A state as the State column holds it, on either engine.
const char* stateName(BatchOutcome::State state);
BatchOutcome::State stateOf(std::string_view name);

} // namespace batch_ledger
