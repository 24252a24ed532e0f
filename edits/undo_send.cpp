#include "edits/undo_send.h"

#include "data/rest_client.h"
#include "edits/undo_plan.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr int kChangesPage = 10'000;

std::string timeText(TTimeLog on, TTimeLog now) {
    const DateTimeParts at = unpackTimeLog(on);
    const DateTimeParts today = unpackTimeLog(now);
    char text[32];
    if (at.year == today.year && at.month == today.month && at.day == today.day)
        std::snprintf(text, sizeof text, "%02d:%02d", at.hour, at.minute);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", at.year, at.month, at.day,
                      at.hour, at.minute);
    return text;
}

// The 1-based number of the operation a batch refusal names ("operation 3: ..."), or 0.
std::size_t refusedOperation(const std::string& error) {
    constexpr std::string_view kPrefix = "operation ";
    if (error.rfind(kPrefix, 0) != 0)
        return 0;
    std::size_t number = 0;
    const char* start = error.data() + kPrefix.size();
    const auto [end, fault] = std::from_chars(start, error.data() + error.size(), number);
    return fault == std::errc() && end != start ? number : 0;
}

std::string refusalOf(TRestClient& client, const TEditPlan& plan, const TPlanOutcome& sent,
                      const std::string& batchId, const TRecordNamer& namer,
                      std::string_view verb) {
    const std::size_t operation = refusedOperation(sent.error);
    if ((sent.status != 409 && sent.status != 404) || operation < 1 ||
        operation > plan.writes().size())
        return "The server refused it (" + sent.error + "); nothing was " + std::string(verb);
    const TPlanWrite& write = plan.writes()[operation - 1];
    const std::string table(recordTable(write.record));
    const TID id = recordId(write.record);
    const std::optional<std::vector<TJournalEntry>> history = client.History(table, id);
    const TJournalEntry* latest = nullptr;
    if (history && !history->empty() && history->front().batchId != batchId)
        latest = &history->front();
    return undoRefusalText(namer(table, id), latest, nowTimeLog(), verb);
}

} // namespace

std::optional<std::vector<TJournalEntry>> batchEntries(TRestClient& client,
                                                       const std::string& batchId) {
    std::vector<TJournalEntry> entries;
    TChangesQuery query;
    query.batchId = batchId;
    query.limit = kChangesPage;
    for (;;) {
        std::optional<TChangesPage> page = client.Changes(query);
        if (!page)
            return std::nullopt;
        if (page->changes.empty())
            return entries;
        query.since = page->changes.back().seq;
        for (TJournalEntry& entry : page->changes)
            entries.push_back(std::move(entry));
        if (!page->more)
            return entries;
    }
}

std::string undoRefusalText(std::string_view recordName, const TJournalEntry* latest, TTimeLog now,
                            std::string_view verb) {
    std::string text(recordName);
    if (!latest)
        return text + " was changed since; nothing was " + std::string(verb);
    text += latest->op == TJournalOp::Delete ? " was deleted by " : " was changed by ";
    text += latest->user.empty() ? std::string("the server") : latest->user;
    text += " at " + timeText(latest->on, now) + " since; nothing was " + std::string(verb);
    return text;
}

TUndoOutcome sendInverse(TRestClient& client, const std::string& batchId, std::string_view userName,
                         const TRecordNamer& namer, std::string_view verb) {
    TUndoOutcome outcome;
    const std::optional<std::vector<TJournalEntry>> entries = batchEntries(client, batchId);
    if (!entries) {
        outcome.message = "The changes could not be read (" + client.LastError() +
                          "); nothing was " + std::string(verb);
        return outcome;
    }
    const TEditPlan plan = inversePlan(*entries, userName);
    if (plan.isRefused()) {
        // The builder words its refusals for an undo.
        outcome.message = plan.refusal();
        constexpr std::string_view kUndone = "nothing was undone";
        if (outcome.message.ends_with(kUndone))
            outcome.message.replace(outcome.message.size() - kUndone.size(), kUndone.size(),
                                    "nothing was " + std::string(verb));
        return outcome;
    }
    const TPlanOutcome sent = SendPlan(client, plan);
    outcome.ok = sent.ok;
    outcome.batchId = sent.batchId;
    if (!sent.ok) {
        outcome.stale = sent.status == 409 || sent.status == 404;
        outcome.message = refusalOf(client, plan, sent, batchId, namer, verb);
    }
    return outcome;
}
