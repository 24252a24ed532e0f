#pragma once

#include "server/storage/journal_read.h"

#include <string>

// The bodies of the journal's reads. Every fault throws ApiError 400.

/// {"since": SEQ, "siteId": ID, "batchId": "...", "limit": N}: since an integer of 0 or more,
/// siteId an integer, batchId a batch ID as a batch names it, limit 1 to kMaxChanges.
ChangesQuery readChangesBody(const std::string& body);
/// {"table": "Port", "id": 17}: a record table and an integer ID.
HistoryQuery readHistoryBody(const std::string& body);
