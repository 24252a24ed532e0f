#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Reads a whole decimal integer the way the records' forms do: optional blanks before it,
/// an optional sign, decimal digits and nothing after, within 64 bits. Nothing otherwise.
std::optional<std::int64_t> parseWholeInteger(std::string_view text);

/// The standard conversion message for a text that is not an integer:
/// `"abc" is an invalid integer`.
std::string invalidIntegerMessage(std::string_view text);
