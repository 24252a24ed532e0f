#pragma once

#include <cstdint>
#include <sqlite3.h>

/// The most byte comparisons one call of a text function may make. SQLite checks a text's
/// time limit between the steps of a statement, never inside a call, so a call must end
/// soon on its own: about a tenth of a second.
constexpr std::int64_t kMaxCallComparisons = std::int64_t{1} << 26;

/// Replaces SQLite's instr, replace, ltrim, rtrim and trim on a connection that runs client
/// texts by versions of the same results whose time does not grow with the product of their
/// arguments' lengths: instr and replace search in linear time, and the trims look a
/// character up among the trim set's characters of the same first byte. A trim whose work
/// would still pass kMaxCallComparisons (a set of many characters sharing a first byte
/// against a long text) is refused, as a result longer than the length limit is.
void installBoundedTextFunctions(sqlite3* db);
