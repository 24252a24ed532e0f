#include "server/storage/batch_loop.h"

#include "server/storage/api_error.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace batch_loop {
namespace {

bool writesUsers(const BatchOp& op) {
    return op.table->name == "Users";
}

// The column's current value as a conflict message shows it.
std::string shownValue(const SqlValue& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value))
        return std::to_string(*real);
    if (const auto* text = std::get_if<std::string>(&value))
        return "\"" + *text + "\"";
    return {};
}

// ApiError 404 for a missing row, 409 naming the first field that no longer holds what the
// client read.
void checkExpected(BatchEngine& engine, const BatchOp& op) {
    const TableInfo& table = *op.table;
    std::vector<std::size_t> columns;
    columns.reserve(op.expect.size());
    for (const FieldValue& expected : op.expect)
        columns.push_back(expected.column);
    const std::optional<std::vector<SqlValue>> row = engine.readRow(table, op.id, columns);
    if (!row)
        throw notFound("no " + std::string(table.name) + " row with ID " + std::to_string(op.id));
    for (std::size_t i = 0; i < op.expect.size(); ++i) {
        const SqlValue& found = (*row)[i];
        if (found == op.expect[i].value)
            continue;
        throw ApiError(409, std::string(table.name) + " " + std::to_string(op.id) +
                                " was changed since it was read: " +
                                std::string(table.columns.at(columns[i]).name) + " is now " +
                                shownValue(found));
    }
}

// One request's writes: the engine they go through, the IDs of its adds so far, which later
// operations of a batch may name, and the journal entries of the open transaction (none in
// the unjournalled build).
struct WriteRun {
    WriteRun(BatchEngine& engine, const WriteCaller& caller, const BatchKey* key = nullptr)
        : engine(engine), journal(caller, key ? key->batchId : std::string()),
          kept(journalKept() ? &journal : nullptr) {}

    BatchEngine& engine;
    std::vector<TID> ids;
    JournalBuffer journal;
    JournalBuffer* kept;

    void apply(const BatchOp& op) {
        if (!op.refs.empty())
            return applyResolved(withRefsResolved(op, ids));
        applyResolved(op);
    }

    // Every write of a record and its journal entry, in one place.
    void applyResolved(const BatchOp& op) {
        if (!op.expect.empty())
            checkExpected(engine, op);
        RowBefore before;
        switch (op.kind) {
        case BatchOp::Kind::Add:
            ids.push_back(engine.insertRow(*op.table, op.values));
            if (kept)
                kept->added(*op.table, ids.back(), op.values);
            break;
        case BatchOp::Kind::Update:
            engine.updateRow(*op.table, op.id, op.values, kept ? &before : nullptr);
            if (kept)
                kept->updated(*op.table, op.id, before, op.values);
            break;
        case BatchOp::Kind::Delete:
            engine.deleteRow(*op.table, op.id, kept ? &before : nullptr);
            if (kept)
                kept->deleted(*op.table, op.id, before);
            break;
        }
    }

    /// Just before the commit: the transaction's entries go in with its writes.
    void storeJournal() {
        if (journal.empty())
            return;
        engine.storeJournal(journal.entries());
        journal.clear();
    }
    /// A transaction that failed takes its entries with it.
    void dropJournal() { journal.clear(); }
};

// A single write: no operation number in its refusals, and an added user cannot take the
// last Admin away.
TID writeAlone(BatchEngine& engine, const BatchOp& op, const WriteCaller& caller) {
    const bool guardsAdmins = writesUsers(op) && op.kind != BatchOp::Kind::Add;
    WriteRun run(engine, caller);
    const auto transaction = engine.beginWrite();
    if (guardsAdmins)
        engine.lockUsers();
    run.apply(op);
    if (guardsAdmins)
        engine.requireAnAdminLeft();
    run.storeJournal();
    transaction->commit();
    return run.ids.empty() ? 0 : run.ids.front();
}

// The batch's operations in transactions of `chunk`; with a key, each transaction also
// records the batch's outcome so far.
std::vector<TID> applyChunks(BatchEngine& engine, const std::vector<BatchOp>& ops,
                             std::size_t chunk, const BatchKey* key, const WriteCaller& caller) {
    chunk = std::max<std::size_t>(batchChunkSize(ops, chunk), 1);
    WriteRun run(engine, caller, key);
    run.journal.reserve(std::min(chunk, ops.size()));
    std::size_t applied = 0;
    const std::int64_t startedOn = batch_ledger::now();
    while (applied < ops.size()) {
        const std::size_t end = std::min(ops.size(), applied + chunk);
        const auto first = ops.begin() + static_cast<std::ptrdiff_t>(applied);
        const auto last = ops.begin() + static_cast<std::ptrdiff_t>(end);
        run.dropJournal();
        try {
            const auto transaction = engine.beginWrite();
            const bool touchesUsers = std::any_of(first, last, writesUsers);
            if (touchesUsers)
                engine.lockUsers();
            for (std::size_t i = applied; i < end; ++i) {
                try {
                    run.apply(ops[i]);
                } catch (const ApiError& error) {
                    throw ApiError(error.status(),
                                   "operation " + std::to_string(i + 1) + ": " + error.what());
                }
            }
            if (touchesUsers)
                engine.requireAnAdminLeft();
            run.storeJournal();
            if (key) {
                BatchOutcome sofar;
                sofar.applied = static_cast<std::int64_t>(end);
                if (end == ops.size()) {
                    sofar.state = BatchOutcome::State::Applied;
                    sofar.ids = run.ids;
                }
                engine.recordOutcome(*key, sofar, startedOn);
            }
            transaction->commit();
        } catch (const ApiError& error) {
            throw error.withApplied(static_cast<std::int64_t>(applied));
        } catch (const StorageError& error) {
            throw storageFailure(error).withApplied(static_cast<std::int64_t>(applied));
        }
        applied = end;
    }
    return std::move(run.ids);
}

void refuse(BatchOutcome& outcome, const ApiError& error) {
    outcome.state = BatchOutcome::State::Failed;
    outcome.status = error.status();
    outcome.error = error.what();
    outcome.applied = error.applied().value_or(0);
}

} // namespace

TID add(BatchEngine& engine, const TableInfo& table, const FieldValues& values,
        const WriteCaller& caller) {
    return writeAlone(engine, {BatchOp::Kind::Add, &table, 0, values, {}, {}}, caller);
}

void update(BatchEngine& engine, const TableInfo& table, TID id, const FieldValues& values,
            const WriteCaller& caller) {
    writeAlone(engine, {BatchOp::Kind::Update, &table, id, values, {}, {}}, caller);
}

void remove(BatchEngine& engine, const TableInfo& table, TID id, const WriteCaller& caller) {
    writeAlone(engine, {BatchOp::Kind::Delete, &table, id, {}, {}, {}}, caller);
}

std::vector<TID> applyBatch(BatchEngine& engine, const std::vector<BatchOp>& ops, std::size_t chunk,
                            const WriteCaller& caller) {
    return applyChunks(engine, ops, chunk, nullptr, caller);
}

BatchOutcome applyNamedBatch(BatchEngine& engine, const std::vector<BatchOp>& ops,
                             std::size_t chunk, const BatchKey& key, const WriteCaller& caller) {
    // Held while the batch is applied: the same batch sent again (to another instance too)
    // waits for the write mutex and then finds the outcome, and batchOutcome() sees it running.
    const auto running = engine.markRunning(key);
    if (std::optional<BatchOutcome> recorded = engine.findOutcome(key)) {
        // No batch runs while the write mutex is held: one recorded as running was cut off
        // (the server stopped, or its refusal could not be written) after what it committed.
        if (recorded->state == BatchOutcome::State::Running)
            markInterrupted(*recorded);
        return *recorded;
    }
    BatchOutcome outcome;
    try {
        engine.forgetOutcomesBefore(batch_ledger::now() -
                                    std::chrono::seconds(kBatchOutcomeLifetime).count());
        outcome.ids = applyChunks(engine, ops, chunk, &key, caller);
        outcome.state = BatchOutcome::State::Applied;
        outcome.applied = static_cast<std::int64_t>(ops.size());
        return outcome;
    } catch (const ApiError& error) {
        refuse(outcome, error);
    } catch (const StorageError& error) {
        refuse(outcome, storageFailure(error));
    }
    try {
        const auto transaction = engine.beginWrite();
        engine.recordOutcome(key, outcome, batch_ledger::now());
        transaction->commit();
    } catch (const StorageError& error) {
        // The client is still told the refusal; asked later, the ledger reports what was
        // committed (a batch cut off, or none known when nothing was).
        std::fprintf(stderr, "tessary-server: the refusal of a batch could not be recorded: %s\n",
                     error.what());
    }
    return outcome;
}

} // namespace batch_loop
