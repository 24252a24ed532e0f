#pragma once

#include "data/journal_entry.h"

#include <string>
#include <string_view>
#include <vector>

/// The status bar's line for changes another user made that a refresh applied: "Updated: 3
/// changes by ann, 10:42" (the users in the order they first wrote, the time of the last
/// change). Entries written by `ownUser` do not count; empty when no other user's do.
std::string LiveUpdateText(const std::vector<TJournalEntry>& entries, std::string_view ownUser);
