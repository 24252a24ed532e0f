#pragma once

#include "data/journal_entry.h"
#include "model/records.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// A copy of any one record, typed by its table.
using TJournalRecord =
    std::variant<TOrmUsers, TOrmSite, TOrmTraffic, TOrmNode, TOrmPort, TOrmSlacks>;

/// Sets the record's fields from journal values. False, with `error` saying which, when a
/// value names a field the record does not store (or ID) or has another type than the
/// field; the record may then hold some of the values.
template <class R>
bool setJournalValues(R& record, const TJournalValues& values, std::string& error);

/// A record of `table` with that ID and the values set, as setJournalValues; nothing, with
/// `error`, for an unknown table or a value that does not fit.
std::optional<TJournalRecord> journalRecord(std::string_view table, TID id,
                                            const TJournalValues& values, std::string& error);
