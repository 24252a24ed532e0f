#include "edits/history_rows.h"

#include "edits/journal_names.h"
#include "edits/undo_plan.h"

#include <algorithm>
#include <set>

namespace {

const char* whatOf(TJournalOp op) {
    switch (op) {
    case TJournalOp::Add:
        return "Added";
    case TJournalOp::Delete:
        return "Deleted";
    case TJournalOp::Update:
        break;
    }
    return "Changed";
}

} // namespace

std::vector<THistoryRow> historyRows(const std::vector<TJournalEntry>& entries,
                                     const TSiteData* site) {
    std::vector<THistoryRow> rows;
    for (const TJournalEntry& entry : entries) {
        THistoryRow row{entry.seq, entry.on, entry.user, whatOf(entry.op), {}, {}, {}, {}};
        const TJournalValues* whole = entry.op == TJournalOp::Add      ? &entry.after
                                      : entry.op == TJournalOp::Delete ? &entry.before
                                                                       : nullptr;
        row.record = journalRecordName(site, entry.table, entry.id, whole);
        if (entry.op != TJournalOp::Update) {
            rows.push_back(std::move(row));
            continue;
        }
        for (const TJournalField& after : entry.after) {
            if (isStampField(after.name))
                continue;
            THistoryRow change = row;
            change.field = after.name;
            if (const TJournalValue* before = findJournalValue(entry.before, after.name))
                change.before = journalFieldText(site, entry.table, after.name, *before);
            change.after = journalFieldText(site, entry.table, after.name, after.value);
            rows.push_back(std::move(change));
        }
    }
    return rows;
}

bool THistoryFilter::keeps(const THistoryRow& row) const {
    return (user.empty() || row.user == user) && (from == 0 || row.on >= from) &&
           (to == 0 || row.on <= to);
}

std::vector<std::string> historyUsers(const std::vector<THistoryRow>& rows) {
    std::set<std::string> users;
    for (const THistoryRow& row : rows)
        users.insert(row.user);
    return {users.begin(), users.end()};
}
