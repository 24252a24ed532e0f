#pragma once

#include "data/journal_entry.h"

#include <string>
#include <string_view>

class TSiteData;

/// A journalled record as the views name it, with what it is: "Port 01A05S1P17", "Cable
/// ABC-DEF OFSO 01/2", "System ...", "Traffic ...", "Site ABC", "User ann". The site's
/// cache names what it holds (a port's label, a cable's name); a record it does not hold
/// (deleted since, or of another site) is named from `values` when given: the whole record
/// as a change kept it (an add's after, a delete's before); without either, by its table
/// and ID ("Port 17"). `site` may be null.
std::string journalRecordName(const TSiteData* site, std::string_view table, TID id,
                              const TJournalValues* values = nullptr);

/// The value of a reference field (PatchedToID, NodeID, TrafficID) as the views name its
/// target; other values as journalValueText gives them. 0 reads "none".
std::string journalFieldText(const TSiteData* site, std::string_view table, std::string_view field,
                             const TJournalValue& value);
