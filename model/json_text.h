#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Direct JSON output for the hot paths (row sets on the server, request bodies and batches
// of many thousand operations on the client): values are written straight into one buffer
// instead of through a document tree.

/// Appends `text` as a JSON string: quotes, backslashes and control characters escaped,
/// well-formed UTF-8 passed through unchanged, and each ill-formed byte sequence (a stray
/// byte, a cut-off, overlong or surrogate sequence) replaced by U+FFFD, so that the reader's
/// parser never refuses the whole document for one bad text.
void appendJsonString(std::string& out, std::string_view text);
/// Appends `"key":`.
void appendJsonKey(std::string& out, std::string_view key);
/// Appends an integer in decimal.
void appendJsonInt(std::string& out, std::int64_t value);
/// Appends the shortest text that reads back as the same double, always with a fraction or
/// an exponent so that it stays a JSON number of the float kind; NaN and infinities (which
/// JSON cannot hold) as null.
void appendJsonDouble(std::string& out, double value);
