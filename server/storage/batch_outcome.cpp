/*
 * Converts a batch's state to and from the text the ledger holds, and gives the ledger's clock.
 */
#include "server/storage/batch_outcome.h"

namespace batch_ledger {

const char* stateName(BatchOutcome::State state) {
    switch (state) {
    case BatchOutcome::State::Applied:
        return "applied";
    case BatchOutcome::State::Failed:
        return "failed";
    default:
        return "running";
    }
}

BatchOutcome::State stateOf(std::string_view name) {
    if (name == "applied")
        return BatchOutcome::State::Applied;
    if (name == "failed")
        return BatchOutcome::State::Failed;
    // Unrecognised text, an empty one included, reads as Running, the same fallback stateName()
    // has.
    return BatchOutcome::State::Running;
}

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace batch_ledger
