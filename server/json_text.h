#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Hand-written JSON output for the hot path (row sets), without building a document tree.

/// Appends `text` as a JSON string: quotes, backslashes and control characters escaped,
/// every other byte (UTF-8 included) passed through.
void appendJsonString(std::string& out, std::string_view text);
/// Appends an integer in decimal.
void appendJsonInt(std::string& out, std::int64_t value);
/// Appends the shortest text that reads back as the same double, always with a fraction or
/// an exponent; NaN and infinities (which JSON cannot hold) as null.
void appendJsonDouble(std::string& out, double value);
