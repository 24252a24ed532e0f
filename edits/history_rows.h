#pragma once

#include "data/journal_entry.h"

#include <string>
#include <vector>

class TSiteData;

/// One line of a history: a change of one field, or the add or delete of a record.
struct THistoryRow {
    std::int64_t seq = 0;
    TTimeLog on = 0;
    std::string user;
    std::string what;   // "Added", "Changed", "Deleted"
    std::string record; // as the views name it: "Port 01A05S1P17"
    std::string field;  // empty for an add or a delete
    std::string before;
    std::string after;
};

/// The rows of journal entries, in the entries' order: one per changed field of an update
/// (references named as the views name their targets, the stamps EditedBy/EditedOn left
/// out since the row says who and when), one per add or delete. An update that changed
/// nothing but its stamps gives no row. `site` (may be null) names what it holds.
std::vector<THistoryRow> historyRows(const std::vector<TJournalEntry>& entries,
                                     const TSiteData* site);

/// What a history grid or report keeps: rows of one user (empty: everyone) from `from` up to
/// `to` (packed times; 0 leaves that end open).
struct THistoryFilter {
    std::string user;
    TTimeLog from = 0;
    TTimeLog to = 0;

    bool keeps(const THistoryRow& row) const;
};

/// The distinct users of the rows, sorted, for a filter's choice.
std::vector<std::string> historyUsers(const std::vector<THistoryRow>& rows);
