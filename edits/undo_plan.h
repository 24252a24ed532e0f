#pragma once

#include "data/journal_entry.h"
#include "edits/edit_plan.h"

#include <string_view>
#include <vector>

/// The plan that takes back one batch, built from that batch's journal entries (in seq
/// order). In reverse order: an update is undone by an update to the values before, applied
/// only while the row still holds the values after; an add by a delete under the same
/// condition; a delete by an add of the whole record before. A restored record gets a new
/// ID: every later write of the plan that refers to the old one (a port of a restored
/// cable, the far end a cable delete unpatched) takes the new ID through `refs`. Stamps
/// (CreatedOn/By, EditedOn/By) are neither expected nor restored: every write is stamped
/// as `userName`'s, now. Sent atomic, the plan keeps all of the undo or nothing.
///
/// Refused, with the text to show, when there is nothing to undo, when an entry names a
/// field the client does not know, or when restored records refer to each other both ways
/// (a cable whose ports were patched to each other: one batch cannot give both their new
/// IDs). Redo is the inverse of the undo's own batch.
TEditPlan inversePlan(const std::vector<TJournalEntry>& batchEntries, std::string_view userName);

/// The fields every write stamps, which an undo neither expects nor puts back.
bool isStampField(std::string_view field);
