#pragma once

#include "server/sqlite/sqlite_db.h"
#include "server/storage/inline_values.h"
#include "server/storage/sql_value.h"

#include <vector>

// Binding a client text's values to an SQLite statement.

/// Binds the statement's placeholders: plain ? in order from `params`, ?NNN to the NNN-th
/// of `params`, the placeholders of extractInlineValues() to their values. Throws ApiError
/// 400 when the counts do not match or a placeholder is unknown.
void bindClientParams(Statement& statement, const std::vector<SqlValue>& params,
                      const std::vector<SqlValue>& inlineValues);

/// Binds one value.
void bindValue(Statement& statement, int index, const SqlValue& value);
