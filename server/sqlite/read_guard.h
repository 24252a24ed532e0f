#pragma once

#include "server/sqlite/sqlite_db.h"
#include "server/storage/query_caller.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

/// The per-connection state the authorizer and progress handler read. A reader connection
/// runs one statement at a time, so one state per connection is enough.
struct ReadGuardState {
    bool trusted = true; // the server's own statements pass unchecked
    QueryCaller caller;
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* stopping = nullptr; // set: the server is stopping, end the text
    std::string refusal; // why the authorizer refused the text, for the answer
};

/// Turns a fresh read-only connection into one fit for client texts: defensive mode, no
/// ATTACH, text functions whose calls end soon (bounded_text_functions.h), the authorizer and the
/// progress handler reading `state`. With `ownUserRowOnly` the connection serves non-admins: a
/// temporary Users table shadows the real one, and loadOwnUserRow() fills it with the caller's row
/// before each text.
void installReadGuard(sqlite3* db, ReadGuardState* state, bool ownUserRowOnly);
/// Puts only the row of `userId` into the temporary Users table of a non-admin connection.
void loadOwnUserRow(sqlite3* db, ReadGuardState& state, std::int64_t userId);

/// Prepares a client text under the guard: exactly one read-only statement with nothing
/// after it, that the authorizer accepted. Throws ApiError 400 otherwise.
Statement prepareClientStatement(sqlite3* db, ReadGuardState& state, std::string_view sql);

/// Translates a failed step of a client statement: a time-out, a value past the length
/// limit, memory past the heap limit or an SQL error caused by the text is a 400, anything
/// else a storage failure.
[[noreturn]] void throwClientStepError(sqlite3* db, int rc);
