/*
 * Confines a client's SQL text to one read-only SELECT over the record tables and ends it when its
 * time is up. installReadGuard() hooks two callbacks into the connection: authorize() rules on
 * what a statement touches while it is prepared, and progress() can interrupt it while it runs.
 * Both read the connection's ReadGuardState and let everything pass while `trusted` is set, so
 * that flag must be cleared, and the caller and deadline set, before prepareClientStatement().
 */
#include "server/sqlite/read_guard.h"

#include "model/schema.h"
#include "server/sqlite/bounded_text_functions.h"
#include "server/storage/api_error.h"

#include <array>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Plain functions a client text may call; anything that reaches outside the statement
// (load_extension, readfile, fts3_tokenizer, sqlite_*...) is not on it.
constexpr std::array kAllowedFunctions{
    "abs",          "avg",     "cast",       "ceil",         "ceiling",    "char",
    "coalesce",     "count",   "date",       "datetime",     "dense_rank", "first_value",
    "floor",        "format",  "glob",       "group_concat", "hex",        "ifnull",
    "iif",          "instr",   "julianday",  "lag",          "last_value", "lead",
    "length",       "like",    "likelihood", "likely",       "lower",      "ltrim",
    "max",          "min",     "mod",        "nth_value",    "ntile",      "nullif",
    "percent_rank", "printf",  "quote",      "rank",         "replace",    "round",
    "row_number",   "rtrim",   "sign",       "strftime",     "string_agg", "substr",
    "substring",    "sum",     "time",       "total",        "trim",       "trunc",
    "typeof",       "unicode", "unixepoch",  "unlikely",     "upper",      "cume_dist"};

bool allowedFunction(const char* name) {
    if (!name)
        return false;
    for (const char* allowed : kAllowedFunctions)
        if (strcasecmp(allowed, name) == 0)
            return true;
    return false;
}

bool isRecordTable(const char* name) {
    return name && findTable(name) != nullptr;
}

// Keeps the first reason when several things are refused. SQLITE_DENY makes the prepare fail, and
// prepareClientStatement() then puts the stored reason into its answer.
int refuse(ReadGuardState& state, std::string reason) {
    if (state.refusal.empty())
        state.refusal = std::move(reason);
    return SQLITE_DENY;
}

int authorize(void* data, int action, const char* arg1, const char* arg2, const char* dbName,
              const char*) {
    auto& state = *static_cast<ReadGuardState*>(data);
    if (state.trusted)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ: {
        // dbName is null for some reads of no column (a correlated subquery's row).
        const bool knownSchema =
            !dbName || std::strcmp(dbName, "main") == 0 || std::strcmp(dbName, "temp") == 0;
        // For SQLITE_READ, arg1 is the table and arg2 the column. A name must be in the record
        // schema, so _credentials or sqlite_master is refused unless findTable() knows it.
        if (!knownSchema || !isRecordTable(arg1))
            return refuse(state, std::string("reading ") + (arg1 ? arg1 : "?") + " is not allowed");
        if (std::strcmp(arg1, "Users") == 0) {
            // A non-admin's connection has a temporary Users table holding only its own
            // row, which unqualified names resolve to; main.Users stays out of reach.
            if (!state.caller.admin && dbName && std::strcmp(dbName, "main") == 0)
                return refuse(state, "reading main.Users is not allowed");
            // SQLITE_IGNORE makes the column read as NULL instead of failing the text, so SELECT *
            // FROM Users still works; this holds for admins too.
            if (arg2 && std::strcmp(arg2, "UPass") == 0)
                return SQLITE_IGNORE;
        }
        return SQLITE_OK;
    }
    case SQLITE_FUNCTION:
        if (allowedFunction(arg2))
            return SQLITE_OK;
        return refuse(state, std::string("function ") + (arg2 ? arg2 : "?") + " is not allowed");
    case SQLITE_PRAGMA:
        return refuse(state, "PRAGMA is not allowed");
    case SQLITE_ATTACH:
        return refuse(state, "ATTACH is not allowed");
    // Writes and schema changes end here, and so does SQLITE_RECURSIVE, which means a recursive
    // WITH is refused.
    default:
        return refuse(state, "only a SELECT over the record tables is allowed");
    }
}

// A nonzero return makes the running step fail with SQLITE_INTERRUPT, which throwClientStepError()
// turns into a bad-request answer. A server stop and a passed deadline take the same way out.
int progress(void* data) {
    auto& state = *static_cast<ReadGuardState*>(data);
    if (state.trusted)
        return 0;
    if (state.stopping && state.stopping->load(std::memory_order_relaxed))
        return 1;
    return std::chrono::steady_clock::now() > state.deadline ? 1 : 0;
}

bool onlyBlanks(std::string_view text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

void installReadGuard(sqlite3* db, ReadGuardState* state, bool ownUserRowOnly) {
    int previous = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &previous);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &previous);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &previous);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    installBoundedTextFunctions(db);
    // A text's sorts and temporary tables stay in memory, under the heap limit, instead of
    // filling the disk the records live on with temporary files.
    execSql(db, "PRAGMA temp_store = MEMORY");
    state->trusted = true;
    state->caller.admin = !ownUserRowOnly;
    // WHERE 0 copies the columns but no row. This has to follow the temp_store change, because
    // changing that setting drops existing temporary tables. SQLite looks for an unqualified name
    // in temp before main, so plain Users now means this table.
    if (ownUserRowOnly)
        execSql(db, "CREATE TEMP TABLE Users AS SELECT * FROM main.Users WHERE 0");
    sqlite3_set_authorizer(db, authorize, state);
    // The handler is called about once per 4000 virtual machine instructions, so a text may run
    // slightly past its deadline.
    sqlite3_progress_handler(db, 4000, progress, state);
}

// The connection is reused, so the previous caller's row goes first. An unknown ID leaves the
// table empty. `trusted` is still set on return and must be cleared before a client text is
// prepared.
void loadOwnUserRow(sqlite3* db, ReadGuardState& state, std::int64_t userId) {
    state.trusted = true;
    execSql(db, "DELETE FROM temp.Users");
    Statement copy(db, "INSERT INTO temp.Users SELECT * FROM main.Users WHERE ID = ?");
    copy.bindInt(1, userId);
    copy.step();
}

Statement prepareClientStatement(sqlite3* db, ReadGuardState& state, std::string_view sql) {
    state.refusal.clear();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), 0, &raw, &tail);
    // Adopted before the checks, so that the statement is finalized when one of them throws.
    Statement statement = Statement::adopt(db, raw);
    if (rc != SQLITE_OK) {
        int primary = rc & 0xFF;
        if (primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG)
            throwClientStepError(db, rc);
        if (primary != SQLITE_ERROR && primary != SQLITE_AUTH)
            throw SqliteError(rc, sqlite3_errmsg(db));
        throw badRequest(state.refusal.empty() ? std::string("SQL error: ") + sqlite3_errmsg(db)
                                               : "refused: " + state.refusal);
    }
    // An empty or comment-only text prepares without error but yields a null statement.
    if (!raw)
        throw badRequest("the SQL text holds no statement");
    // `tail` points just past the first statement: for "SELECT 1; SELECT 2" the rest is " SELECT
    // 2" and the text is refused. A comment after the semicolon is refused as well.
    std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
    if (!onlyBlanks(rest))
        throw badRequest("refused: only one statement is allowed");
    // EXPLAIN counts as read-only in SQLite, so it needs a test of its own.
    if (!sqlite3_stmt_readonly(raw) || sqlite3_stmt_isexplain(raw))
        throw badRequest("refused: only a read-only query is allowed");
    return statement;
}

void throwClientStepError(sqlite3* db, int rc) {
    // Extended codes keep the primary one in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xFF is 10, SQLITE_IOERR.
    int primary = rc & 0xFF;
    if (primary == SQLITE_INTERRUPT)
        throw badRequest("the query ran past the server's time limit");
    // The heap limit is the whole server's; a text that reaches it is refused, not the server.
    if (primary == SQLITE_NOMEM)
        throw badRequest("the query needs more memory than allowed");
    if (primary == SQLITE_TOOBIG)
        throw badRequest("the query makes a value longer than the server allows (8 MiB)");
    if (primary == SQLITE_ERROR || primary == SQLITE_MISMATCH || primary == SQLITE_RANGE)
        throw badRequest(std::string("SQL error: ") + sqlite3_errmsg(db));
    throw SqliteError(rc, sqlite3_errmsg(db));
}
