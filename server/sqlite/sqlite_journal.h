#pragma once

#include "server/sqlite/sqlite_db.h"
#include "server/storage/journal.h"
#include "server/storage/journal_read.h"

#include <cstdint>
#include <vector>

// The SQLite engine's journal: storing a transaction's entries, reading them back, pruning.

/// A column of the statement's row as the field's kind stores it.
SqlValue columnValue(const Statement& row, int index, FieldKind kind);

/// Entries one statement of journalInsertSql(kJournalInsertRows) stores.
inline constexpr int kJournalInsertRows = 32;
/// The INSERT of `rows` entries that storeJournal runs, for the engine's statement cache.
std::string journalInsertSql(int rows);
/// Stores the entries in the caller's transaction: as many as it can with `many` (a
/// statement of journalInsertSql(kJournalInsertRows)), the rest with `one` (of 1 row).
void storeJournalRows(Statement& many, Statement& one, const std::vector<JournalEntry>& entries);
/// Stores the entries in the transaction open on `db`, preparing the statement for once.
void storeJournalRows(sqlite3* db, const std::vector<JournalEntry>& entries);

/// The entries past `query.since` and the seq bounds, read in one snapshot on a reader.
ChangesPage readChanges(sqlite3* db, const ChangesQuery& query, const QueryCaller& caller);
/// A record's entries, newest first.
std::vector<JournalRow> readHistory(sqlite3* db, const HistoryQuery& query);
/// Deletes up to `most` entries written before `olderThan` in one transaction of its own,
/// never the newest entry (which keeps the highest seq); returns how many went.
std::int64_t pruneJournalPart(sqlite3* db, TTimeLog olderThan, int most);
