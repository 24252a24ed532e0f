#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// A typed text read as a 32-bit integer: an optional sign and decimal digits, blanks
/// around them allowed. Anything else, or a value outside the 32-bit range, is not an
/// integer.
std::optional<std::int32_t> IntegerFromText(std::string_view text);

/// The message a text that is not an integer gets: "\"abc\" is an invalid integer".
std::string InvalidIntegerMessage(std::string_view text);
