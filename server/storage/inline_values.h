#pragma once

#include "server/storage/sql_value.h"

#include <string>
#include <string_view>
#include <vector>

/// A client WHERE text with its inline values (written as :(value): in the text) taken
/// out and replaced by named placeholders, so that they are bound and never spliced.
struct ParameterisedText {
    std::string sql;
    std::vector<SqlValue> inlineValues;
};

/// Replaces every :(value): outside quotes and comments by a placeholder. A value is an
/// integer, a float, or a quoted text ('it''s' or "text"). Throws ApiError 400 for a value
/// of another form.
ParameterisedText extractInlineValues(std::string_view text);
/// How extractInlineValues() names a value it took out of the text: this, then its number.
inline constexpr std::string_view kInlinePrefix = ":tessary_inline_";
