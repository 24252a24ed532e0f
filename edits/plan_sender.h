#pragma once

#include "edits/edit_plan.h"

#include <cstdint>
#include <string>
#include <vector>

class TRestClient;

/// What became of a plan sent to the server.
struct TPlanOutcome {
    bool ok = false;
    /// The answer's HTTP status: 200 when every write was applied, 0 when the server could
    /// not be reached or the plan was refused before sending.
    int status = 0;
    /// Writes the server committed before the one that failed; 0, since a plan is one
    /// transaction that is rolled back whole.
    std::int64_t applied = 0;
    /// The new IDs of the plan's adds, in order; filled only when ok.
    std::vector<TID> ids;
    /// Why it failed: the plan's refusal or the server's error text. Empty when ok.
    std::string error;
    /// The ID the batch was sent under, the key of its writes in the change journal; empty
    /// when nothing was sent.
    std::string batchId;

    /// True when the plan met records other than those the cache had read: a conditional
    /// write found another value (409), a written record is gone (404), or a written
    /// reference names a record that is gone (the server's 400 "... names no ... record").
    /// Nothing was written, and the site must be reloaded.
    bool stale() const;
};

/// Sends the plan's writes as one batch in one server transaction, stamping
/// CreatedOn/EditedOn as every write does: the server keeps all of the plan or nothing of
/// it, however many writes it holds. A refused plan is not sent. An empty plan is ok
/// without a request. Never throws and never shows anything.
TPlanOutcome SendPlan(TRestClient& client, const TEditPlan& plan);
