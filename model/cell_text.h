#pragma once

#include "model/time_log.h"

#include <cstdint>
#include <string>
#include <string_view>

// The one place that writes values as grid cells and exports show them.

/// Decimal, with a leading "-" when negative.
std::string formatInteger(std::int64_t value);
/// "yyyy-mm-dd hh:mm:ss", the time left out at exactly midnight; blank below 1. A value
/// without a date (below 2^26) is the zero date 1899-12-30.
std::string formatTimeStamp(TTimeLog value);
/// The sort text of a time stamp: as shown, except that a stamp below 1 is the zero date.
std::string timeStampSortText(TTimeLog value);
/// The shortest text keeping up to 15 significant digits, with "." as separator.
std::string formatDistance(double value);

/// True when the text holds a line break (LF or CR).
bool isMultiLine(std::string_view text);
/// What a one-line cell shows of a text: the text itself when it has no line break; else its
/// first line with something on it, followed by "\u2026" when another such line follows.
std::string oneLineText(std::string_view text);
