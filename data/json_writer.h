#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Direct JSON output for request bodies: batches of many thousand operations are written
// straight into one buffer instead of through a document tree.
namespace wire {

/// Appends `text` as a JSON string: quotes, backslashes and control characters escaped,
/// every other byte passed through unchanged.
void appendString(std::string& out, std::string_view text);
/// Appends `"key":`.
void appendKey(std::string& out, std::string_view key);
/// Appends an integer in decimal.
void appendInt(std::string& out, std::int64_t value);
/// Appends the shortest text that reads back as the same double, always with a fraction or
/// an exponent so that it stays a JSON number of the float kind; NaN and infinities as null.
void appendDouble(std::string& out, double value);

} // namespace wire
