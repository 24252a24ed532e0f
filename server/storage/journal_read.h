#pragma once

#include "model/records.h"
#include "model/schema.h"
#include "server/storage/query_caller.h"
#include "server/storage/sql_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading the change journal, the same on both engines: what POST /root/changes and
// POST /root/history ask for, the text of their reads with the role rule, and the answer.

/// The most changes one answer of /root/changes holds, and its default.
inline constexpr int kMaxChanges = 100'000;
inline constexpr int kDefaultChanges = 10'000;
/// The most entries a record's history answers.
inline constexpr int kMaxHistory = 10'000;

/// A read of the journal past a seq: one site's entries, or one of the caller's batches.
struct ChangesQuery {
    std::int64_t since = 0;
    std::optional<TID> siteId;
    std::string batchId; // empty: every batch
    int limit = kDefaultChanges;

    bool operator==(const ChangesQuery&) const = default;
};

/// A record's entries.
struct HistoryQuery {
    const TableInfo* table = nullptr;
    TID id = 0;

    bool operator==(const HistoryQuery&) const = default;
};

/// One entry as read back; before and after are the stored JSON object texts.
struct JournalRow {
    std::int64_t seq = 0;
    std::int64_t on = 0;
    std::string user;
    std::optional<std::string> batchId;
    std::string table;
    TID id = 0;
    TID siteId = 0;
    std::string op;
    std::string before;
    std::string after;
};

struct ChangesPage {
    std::int64_t seq = 0;   // the highest seq kept
    std::int64_t first = 0; // the lowest seq kept, or seq + 1 when none is
    std::vector<JournalRow> changes;
    bool more = false;
};

/// The journal's columns as the readers select them, in JournalRow's order.
extern const char* const kJournalRowColumns;
/// The WHERE and ORDER BY of a changes read after "FROM _journal", with `placeholder(n)` for
/// the n-th parameter (from 1); `params` gets the values to bind, integers and texts. The
/// read asks for limit + 1 rows, to know whether there are more.
std::string changesCondition(const ChangesQuery& query, const QueryCaller& caller,
                             std::string (*placeholder)(int), std::vector<SqlValue>& params);
/// The same for a record's history, newest first.
std::string historyCondition(const HistoryQuery& query, std::string (*placeholder)(int),
                             std::vector<SqlValue>& params);

/// The answer of /root/changes and of /root/history.
std::string changesAnswer(const ChangesPage& page);
std::string historyAnswer(const std::vector<JournalRow>& rows);
