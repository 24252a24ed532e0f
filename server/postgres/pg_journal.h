#pragma once

#include "server/postgres/pg_connection.h"
#include "server/storage/journal.h"
#include "server/storage/journal_read.h"

#include <cstdint>
#include <vector>

// The PostgreSQL engine's journal: storing a transaction's entries, reading them back,
// pruning. Every instance's writers take one transaction-scoped lock before they number
// their entries and hold it to their commit, so seq order is commit order across the
// instances: an entry that is not yet committed has a higher seq than every committed one,
// and a reader that has seen seq N has seen every entry below it.

/// Stores the entries in the transaction open on `connection`, under the journal's lock.
void storePgJournal(PgConnection& connection, const std::vector<JournalEntry>& entries);

/// The entries past `query.since` and the seq bounds, read in one snapshot.
ChangesPage readPgChanges(PgConnection& connection, const ChangesQuery& query,
                          const QueryCaller& caller);
/// A record's entries, newest first.
std::vector<JournalRow> readPgHistory(PgConnection& connection, const HistoryQuery& query);
/// Deletes up to `most` entries written before `olderThan` in one transaction of its own,
/// never the newest entry; returns how many went.
std::int64_t prunePgJournalPart(PgConnection& connection, TTimeLog olderThan, int most);

/// The journal's columns that a copy carries, Seq first.
extern const char* const kPgJournalColumns;
/// Moves the journal's numbering past every seq it holds, after rows were copied in with
/// their seq.
void advancePgJournalSeq(PgConnection& connection);
