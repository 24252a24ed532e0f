// Change journal answers (POST /root/changes and /root/history) as the client decodes them,
// and what it builds on a decoded answer: the names and rows of the history grid and the
// undo's inverse plan. The first byte picks the call; the rest is the answer body. Decoding
// either succeeds or answers nothing with an error text; a crash, a sanitizer report, a
// failure without its text, or a page whose entries break their own shape is a finding.
#include "data/journal_entry.h"
#include "edits/history_rows.h"
#include "edits/undo_plan.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void useEntries(const std::vector<TJournalEntry>& entries) {
    for (const TJournalEntry& entry : entries)
        if (entry.table.empty())
            finding("an entry without its table was decoded");
    (void)historyRows(entries, nullptr);
    const TEditPlan plan = inversePlan(entries, "fuzz");
    if (!plan.isRefused() && plan.empty())
        finding("an inverse with no writes was not refused");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    if (data[0] % 2 == 0) {
        const std::optional<TChangesPage> page = decodeChangesAnswer(body, &error);
        if (!page && error.empty())
            finding("a refused changes answer without its reason");
        if (page)
            useEntries(page->changes);
    } else {
        const std::optional<std::vector<TJournalEntry>> history = decodeHistoryAnswer(body, &error);
        if (!history && error.empty())
            finding("a refused history answer without its reason");
        if (history)
            useEntries(*history);
    }
    return 0;
}
