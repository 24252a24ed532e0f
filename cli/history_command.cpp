/*
 * Prints a site's change journal, as tab-separated lines or as JSON lines. runHistory turns the
 * options into a journal query and a row filter, then fetches page after page, each starting after
 * the last sequence number received. Each entry is expanded into rows by historyRows, filtered and
 * printed at once, so the whole journal is never held in memory.
 */
#include "cli/cli_session.h"
#include "cli/command_arguments.h"
#include "cli/command_table.h"
#include "edits/history_rows.h"
#include "edits/journal_names.h"
#include "model/cell_text.h"
#include "model/integer_text.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

// The most entries one request asks for; longer histories take several rounds of the loop in
// runHistory.
constexpr int kChangesPage = 10'000;

// "YYYY-MM-DD" (the day's start) or "YYYY-MM-DD HH:MM[:SS]", packed; nothing otherwise.
std::optional<TTimeLog> dateOf(const std::string& text) {
    // The three lengths belong to the three accepted forms. They also turn away fields without
    // their leading zero, which sscanf alone would take.
    if (text.size() != 10 && text.size() != 16 && text.size() != 19)
        return std::nullopt;
    DateTimeParts parts;
    // Filled only when something follows the seconds: a time ending in ":5x" has the right length,
    // but reads 5 as seconds and x as tail, which makes 7 conversions and is refused.
    char tail = 0;
    const int read =
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &parts.year, &parts.month,
                    &parts.day, &parts.hour, &parts.minute, &parts.second, &tail);
    // 3 is a bare date, 5 adds hour and minute, 6 the seconds; 4 would be an hour without minutes.
    // Fields not read keep the initial values of DateTimeParts.
    if (read != 3 && read != 5 && read != 6)
        return std::nullopt;
    // %d accepts a minus sign, so the lower bounds are needed as well as the upper ones.
    if (parts.year < 1 || parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.day > 31 ||
        parts.hour < 0 || parts.hour > 23 || parts.minute < 0 || parts.minute > 59 ||
        parts.second < 0 || parts.second > 59)
        return std::nullopt;
    return packTimeLog(parts);
}

nlohmann::json valuesJson(const TJournalValues& values) {
    // Made an object explicitly, so that an entry without values prints {} and not null.
    nlohmann::json object = nlohmann::json::object();
    for (const TJournalField& field : values)
        std::visit([&](const auto& value) { object[field.name] = value; }, field.value);
    return object;
}

// The entry as the server sent it, with the record named as the views name it.
std::string jsonLine(const TJournalEntry& entry, const std::string& record) {
    // An empty batch ID is written as null, so a reader can tell "no batch" from an ID.
    nlohmann::json line{
        {"seq", entry.seq},
        {"on", entry.on},
        {"time", formatTimeStamp(entry.on)},
        {"user", entry.user},
        {"batchId", entry.batchId.empty() ? nlohmann::json() : nlohmann::json(entry.batchId)},
        {"table", entry.table},
        {"id", entry.id},
        {"siteId", entry.siteId},
        {"record", record},
        {"op", journalOpName(entry.op)},
        {"before", valuesJson(entry.before)},
        {"after", valuesJson(entry.after)}};
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped.
    // With `replace`, invalid UTF-8 becomes a substitute character; the default would throw in
    // mid-output.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string textLine(const THistoryRow& row) {
    return std::to_string(row.seq) + "\t" + formatTimeStamp(row.on) + "\t" + row.user + "\t" +
           row.what + "\t" + row.record + "\t" + row.field + "\t" + row.before + "\t" + row.after +
           "\n";
}

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int runHistory(CliSession& session, std::span<const std::string> words) {
    const CommandArguments arguments(words, {{"--since", "--seq", "--user"}, {"--json"}});
    const std::string site = arguments.expectPositional({"SITE"}).front();
    const std::optional<std::string> sinceText = arguments.value("--since");
    const std::optional<std::string> seqText = arguments.value("--seq");
    if (sinceText && seqText)
        throw CliUsageError("--since and --seq cannot both be given");
    // User and date are applied here to the rows, not sent with the query: --since shortens the
    // output, while --seq also shortens what is fetched.
    THistoryFilter filter;
    filter.user = arguments.value("--user").value_or("");
    if (sinceText) {
        const std::optional<TTimeLog> since = dateOf(*sinceText);
        if (!since)
            throw CliUsageError("--since needs a date YYYY-MM-DD or YYYY-MM-DD HH:MM, not \"" +
                                *sinceText + "\"");
        filter.from = *since;
    }
    TChangesQuery query;
    if (seqText) {
        const std::optional<std::int64_t> seq = parseWholeInteger(*seqText);
        // 0 is allowed and asks for the changes from number 1 on.
        if (!seq || *seq < 0)
            throw CliUsageError("--seq needs a whole number of 0 or more, not \"" + *seqText +
                                "\"");
        query.since = *seq;
    }
    const auto cache = session.loadSite(site);
    query.siteId = cache->SiteID();
    query.limit = kChangesPage;
    TRestClient& client = *session.connection().Client();
    const bool json = arguments.flag("--json");
    for (bool first = true;; first = false) {
        const std::optional<TChangesPage> page = client.Changes(query);
        // Pages printed before a failure stay on standard output; the exit status tells that they
        // are not the whole history.
        if (!page)
            throw CliFailure("the change journal could not be read: " + client.LastError());
        // After --seq 40 the next change is 41. A journal beginning at 41 has no gap; one
        // beginning at 45 has lost 41 to 44. Later pages continue from entries already received,
        // so the first alone is tested.
        if (first && seqText && page->first > query.since + 1)
            throw CliFailure("the journal no longer keeps the changes after " +
                             std::to_string(query.since) + " (it begins at " +
                             std::to_string(page->first) + ")");
        for (const TJournalEntry& entry : page->changes) {
            // One entry at a time, so that the JSON form can pair the entry with the record name
            // from its own rows.
            const std::vector<THistoryRow> rows = historyRows({entry}, cache.get());
            if (json) {
                // Only user and start time are set in the filter, so the first row stands for the
                // whole entry. An entry that gives no rows is not printed.
                if (!rows.empty() && filter.keeps(rows.front()))
                    print(jsonLine(entry, rows.front().record));
                continue;
            }
            for (const THistoryRow& row : rows)
                if (filter.keeps(row))
                    print(textLine(row));
        }
        // The test for an empty page guards back() below and keeps a server that reports more but
        // sends nothing from causing an endless loop.
        if (!page->more || page->changes.empty())
            break;
        query.since = page->changes.back().seq;
    }
    return kExitSuccess;
}

} // namespace

extern const CliCommand kHistoryCommand{
    "history", "history SITE [--since DATE|--seq N] [--user NAME] [--json]",
    "  Prints the site's changes from the server's change journal, oldest first: one line per\n"
    "  changed field (an add or a delete is one line), tab-separated: seq, time, user, what\n"
    "  (Added, Changed, Deleted), the record as the client's views name it, the field, the\n"
    "  value before and the value after.\n"
    "  --since DATE      only changes made at or after DATE (YYYY-MM-DD or YYYY-MM-DD HH:MM)\n"
    "  --seq N           only changes after the change numbered N (what an audit last saw);\n"
    "                    fails when the journal no longer keeps all of them\n"
    "  --user NAME       only changes made by that user\n"
    "  --json            one JSON object per change and line, as the server keeps it, with\n"
    "                    \"record\" naming it and \"time\" its time as text\n"
    "  Exit status: 0 on success, 2 on failure.\n",
    runHistory};
