#pragma once

#include "server/sqlite_db.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// How much one answer may hold.
struct RowSetLimits {
    std::size_t maxRows = 2'000'000;
    std::size_t maxBytes = 512u << 20;
};

/// Runs a prepared client statement to its end and writes
/// {"fields": [...], "rows": [[...], ...]} straight from the column values: integers as
/// JSON integers, floats in shortest round-trip form, texts escaped, NULL (and blobs) as
/// null. `fields` names the columns; when empty, the statement's own column names are used.
/// Throws ApiError 400 past the limits or on a time-out.
std::string writeRowSet(sqlite3* db, Statement& statement, const std::vector<std::string_view>& fields,
                        const RowSetLimits& limits);
