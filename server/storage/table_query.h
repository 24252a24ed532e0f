#pragma once

#include "model/schema.h"
#include "server/storage/sql_value.h"

#include <string>
#include <string_view>
#include <vector>

// What both storage engines make of a table read: the SELECT text, the columns it answers and
// how an add fills what it was not given.

/// The password column is never filled or sent by the table interface.
bool isSecretColumn(const TableInfo& table, const ColumnInfo& column);
/// The value an add stores in a column it was not given.
SqlValue defaultValue(FieldKind kind);

/// A table read as one client text: every column of the table (the password column as an
/// empty text), then the client's WHERE text with its :(value): values taken out.
struct TableQuery {
    std::string sql;
    std::vector<std::string_view> fields;
    std::vector<SqlValue> inlineValues;
};
/// Throws ApiError 400 for a malformed inline value.
TableQuery tableQuery(const TableInfo& table, std::string_view where);
