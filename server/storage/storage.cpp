/*
 * Gives Storage its in-memory session store and prepares batches whose operations refer to earlier
 * adds.
 */
#include "server/storage/storage.h"

#include "server/storage/sessions.h"

#include <algorithm>

std::unique_ptr<SessionStore> Storage::makeSessions() {
    return std::make_unique<Sessions>();
}

BatchOp withRefsResolved(const BatchOp& op, const std::vector<TID>& ids) {
    BatchOp resolved = op;
    resolved.refs.clear();
    for (const BatchRef& ref : op.refs) {
        const SqlValue id{ids.at(ref.addIndex)};
        auto given =
            std::find_if(resolved.values.begin(), resolved.values.end(),
                         [&](const FieldValue& value) { return value.column == ref.column; });
        // The reference wins over a value given for the same column: with ids {7, 9}, a reference
        // to add 1 stores 9. at() above throws when that add has no ID yet.
        if (given == resolved.values.end())
            resolved.values.push_back({ref.column, id});
        else
            given->value = id;
    }
    return resolved;
}

std::size_t batchChunkSize(const std::vector<BatchOp>& ops, std::size_t chunk) {
    if (chunk == 0 ||
        std::any_of(ops.begin(), ops.end(), [](const BatchOp& op) { return !op.refs.empty(); }))
        return ops.size();
    return chunk;
}
