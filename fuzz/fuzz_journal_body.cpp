// The bodies of the journal's reads, /root/changes and /root/history. The first byte picks
// the reader; the rest is the body text. Any refusal must be an ApiError with status 400. A
// body that reads must give a query within its bounds whose read binds every value it took
// from the body, none spliced into the text.
#include "server/api/journal_body.h"
#include "server/storage/api_error.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string questionMark(int) {
    return "?";
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void requireAllBound(const std::string& sql, const std::vector<SqlValue>& params) {
    if (static_cast<std::size_t>(std::count(sql.begin(), sql.end(), '?')) != params.size())
        fail("the read's text does not bind every value it was given");
}

void readAs(std::uint8_t route, const std::string& text) {
    std::vector<SqlValue> params;
    if (route % 2 == 0) {
        const ChangesQuery query = readChangesBody(text);
        if (query.since < 0 || query.limit < 1 || query.limit > kMaxChanges)
            fail("a changes read out of its bounds was accepted");
        const QueryCaller caller{7, (route & 2) != 0};
        requireAllBound(changesCondition(query, caller, questionMark, params), params);
    } else {
        const HistoryQuery query = readHistoryBody(text);
        if (!query.table)
            fail("a history read without a table was accepted");
        requireAllBound(historyCondition(query, questionMark, params), params);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        readAs(data[0], text);
    } catch (const ApiError& error) {
        if (error.status() != 400) {
            std::fprintf(stderr, "refused with %d instead of 400: %s\n", error.status(),
                         error.what());
            std::abort();
        }
    }
    return 0;
}
