#include "edits/plan_sender.h"

#include "data/rest_client.h"

namespace {

// The seen copy of a write, as the record type of the write; a copy of another type (which
// the plan's templates never make) names no row, and the batch refuses it.
template <class R> R seenAs(const R&, const TAnyRecord& seen) {
    if (const R* same = std::get_if<R>(&seen))
        return *same;
    return R{};
}

} // namespace

bool TPlanOutcome::stale() const {
    if (status == 409 || status == 404)
        return true;
    // The server checks each written reference in the write's transaction; the cache wrote
    // only IDs it had loaded, so a reference that names nothing names a record deleted since.
    if (status != 400)
        return false;
    const std::size_t namesNo = error.find(" names no ");
    return namesNo != std::string::npos && error.ends_with(" record");
}

TPlanOutcome SendPlan(TRestClient& client, const TEditPlan& plan) {
    TPlanOutcome outcome;
    if (plan.isRefused()) {
        outcome.error = plan.refusal();
        return outcome;
    }
    if (plan.empty()) {
        outcome.ok = true;
        outcome.status = 200;
        return outcome;
    }
    TRestBatch batch;
    batch.SetAtomic(true);
    for (const TPlanWrite& write : plan.writes()) {
        std::visit(
            [&](const auto& record) {
                switch (write.kind) {
                case TPlanWrite::Kind::Add:
                    batch.Add(record, write.refs);
                    break;
                case TPlanWrite::Kind::Update:
                    if (write.seen)
                        batch.UpdateIf(record, write.fields, seenAs(record, *write.seen),
                                       write.expectFields, write.refs);
                    else
                        batch.Update(record, write.fields);
                    break;
                case TPlanWrite::Kind::Delete:
                    if (write.seen)
                        batch.DeleteIf(seenAs(record, *write.seen), write.expectFields);
                    else
                        batch.Delete(recordTable(write.record), record.ID);
                    break;
                }
            },
            write.record);
    }
    outcome.status = client.BatchSend(batch, &outcome.applied, &outcome.ids, &outcome.batchId);
    outcome.ok = outcome.status == 200;
    if (!outcome.ok) {
        outcome.ids.clear();
        outcome.error = client.LastError();
        if (outcome.error.empty())
            outcome.error = outcome.status == 0 ? "the server could not be reached"
                                                : "the server refused the change";
    }
    return outcome;
}
