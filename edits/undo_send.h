#pragma once

#include "data/journal_entry.h"
#include "edits/plan_sender.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TRestClient;

/// Names a record in a message ("Port 01A05S1P17"); see journalRecordName.
using TRecordNamer = std::function<std::string(std::string_view table, TID id)>;

/// What became of an undo or a redo.
struct TUndoOutcome {
    bool ok = false;
    /// The ID the inverse was sent under: what a redo (or the next undo) takes back.
    std::string batchId;
    /// Why nothing was undone, as the user reads it. Empty when ok.
    std::string message;
    /// True when the server refused it because a record changed since (the site should be
    /// reloaded to show what it holds).
    bool stale = false;
};

/// Every journal entry of one of the user's batches, in seq order (POST /root/changes with
/// its batchId, page by page). Nothing when the journal cannot be read.
std::optional<std::vector<TJournalEntry>> batchEntries(TRestClient& client,
                                                       const std::string& batchId);

/// Takes back the batch `batchId` as one atomic batch of its own (inversePlan). When the
/// server refuses it because a record changed or went since, reads that record's history
/// and says who changed it and when: "Port 01A05S1P17 was changed by ann at 10:42 since;
/// nothing was undone" (`verb` "undone" or "redone"). Never shows anything.
TUndoOutcome sendInverse(TRestClient& client, const std::string& batchId, std::string_view userName,
                         const TRecordNamer& namer, std::string_view verb = "undone");

/// The refusal text for the record `recordName` whose newest history entry is `latest`
/// (null when its history could not be read): "... was changed by ann at 10:42 since;
/// nothing was undone". The time is the hour and minute on the day of `now`, with the date
/// before it on any other day.
std::string undoRefusalText(std::string_view recordName, const TJournalEntry* latest, TTimeLog now,
                            std::string_view verb = "undone");
