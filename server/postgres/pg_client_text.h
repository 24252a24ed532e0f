#pragma once

#include "server/storage/sql_value.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

/// A client text made ready for PostgreSQL: its placeholders (?, ?NNN and the inline values
/// of extractInlineValues()) numbered $1..$n with the values in that order, and the
/// spellings of its identifiers, so that an answer's column names are spelt as the text
/// spelt them (PostgreSQL folds unquoted names to lower case).
struct PgClientText {
    std::string sql;
    std::vector<SqlValue> values;
    std::map<std::string, std::string, std::less<>> spellings; // lower case -> as written
    /// The outermost SELECT list's items as written, when the text starts with SELECT and
    /// lists no *: an item without an alias that is not a plain column is named by its text,
    /// as SQLite names it.
    std::vector<std::string> selectItems;
};

/// Translates a client text, or throws ApiError 400: a placeholder without a value or a
/// value without a placeholder, and, since the text runs on a connection the server shares,
/// a call of a function that reaches outside the statement (set_config, signalling other
/// backends, advisory locks, files, large objects, queries run from a text), an $n of its
/// own, dollar quoting and the escape-string and Unicode-escape forms, whose ends this check
/// would have to read as PostgreSQL does.
PgClientText preparePgClientText(std::string_view sql, const std::vector<SqlValue>& params,
                                 const std::vector<SqlValue>& inlineValues);
