/*
 * Builds the SQL tail of the two journal reads and turns the rows read into JSON answers. The
 * condition functions append text and push the bound values side by side, so placeholder numbers
 * and parameter positions stay in step. The role rule is part of the SQL itself, so rows a caller
 * may not see don't count towards the limit. The answer functions share one row writer and only
 * format what they are given.
 */
#include "server/storage/journal_read.h"

#include "model/json_text.h"

const char* const kJournalRowColumns =
    "Seq, WrittenOn, UserName, BatchID, TableName, RecordID, SiteID, Op, BeforeValues, "
    "AfterValues";

namespace {

// Pushes the value first, so the new size is its number counted from 1: the third value pushed
// gets placeholder(3).
std::string bound(std::vector<SqlValue>& params, SqlValue value, std::string (*placeholder)(int)) {
    params.push_back(std::move(value));
    return placeholder(static_cast<int>(params.size()));
}

void appendRow(std::string& out, const JournalRow& row) {
    out.append("{\"seq\":");
    appendJsonInt(out, row.seq);
    out.append(",\"on\":");
    appendJsonInt(out, row.on);
    out.append(",\"user\":");
    appendJsonString(out, row.user);
    out.append(",\"batchId\":");
    if (row.batchId)
        appendJsonString(out, *row.batchId);
    else
        out.append("null");
    out.append(",\"table\":");
    appendJsonString(out, row.table);
    out.append(",\"id\":");
    appendJsonInt(out, row.id);
    out.append(",\"siteId\":");
    appendJsonInt(out, row.siteId);
    out.append(",\"op\":");
    appendJsonString(out, row.op);
    // Written by the server as JSON objects; spliced as they are.
    out.append(",\"before\":");
    out.append(row.before);
    out.append(",\"after\":");
    out.append(row.after);
    out.push_back('}');
}

void appendRows(std::string& out, const std::vector<JournalRow>& rows) {
    out.push_back('[');
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i)
            out.push_back(',');
        appendRow(out, rows[i]);
    }
    out.push_back(']');
}

std::size_t answerSize(const std::vector<JournalRow>& rows) {
    // Only an estimate for reserve(), to spare reallocations of a large answer; a longer text
    // still fits, as the string grows.
    std::size_t size = 64;
    for (const JournalRow& row : rows)
        size += 160 + row.user.size() + row.before.size() + row.after.size();
    return size;
}

} // namespace

std::string changesCondition(const ChangesQuery& query, const QueryCaller& caller,
                             std::string (*placeholder)(int), std::vector<SqlValue>& params) {
    // Each value is bound in a statement of its own, in the order of the text. With "?n"
    // placeholders, since 5, site 3 and limit 10, a caller who is no admin gets "WHERE Seq > ?1
    // AND SiteID = ?2 AND TableName <> 'Users' ORDER BY Seq LIMIT ?3" with 5, 3 and 11.
    std::string sql = " WHERE Seq > " + bound(params, query.since, placeholder);
    if (query.siteId)
        sql += " AND SiteID = " + bound(params, *query.siteId, placeholder);
    // A batch ID is its sender's: another user's batch of the same ID is another batch.
    if (!query.batchId.empty()) {
        sql += " AND BatchID = " + bound(params, query.batchId, placeholder);
        sql += " AND UserID = " + bound(params, caller.userId, placeholder);
    }
    // Who holds which account, and when it logged in, is for the Admins.
    if (!caller.admin)
        sql += " AND TableName <> 'Users'";
    // The limit is widened to 64 bits before 1 is added, so even the largest int doesn't overflow.
    sql += " ORDER BY Seq LIMIT " + bound(params, std::int64_t{query.limit} + 1, placeholder);
    return sql;
}

std::string historyCondition(const HistoryQuery& query, std::string (*placeholder)(int),
                             std::vector<SqlValue>& params) {
    std::string sql =
        " WHERE TableName = " + bound(params, std::string(query.table->name), placeholder);
    sql += " AND RecordID = " + bound(params, query.id, placeholder);
    // No extra row is asked for here, since a history answer has no "more" field to fill.
    sql += " ORDER BY Seq DESC LIMIT " + bound(params, std::int64_t{kMaxHistory}, placeholder);
    return sql;
}

std::string changesAnswer(const ChangesPage& page) {
    std::string out;
    out.reserve(answerSize(page.changes));
    out.append("{\"seq\":");
    appendJsonInt(out, page.seq);
    out.append(",\"first\":");
    appendJsonInt(out, page.first);
    out.append(",\"changes\":");
    appendRows(out, page.changes);
    out.append(page.more ? ",\"more\":true}" : ",\"more\":false}");
    return out;
}

std::string historyAnswer(const std::vector<JournalRow>& rows) {
    std::string out;
    out.reserve(answerSize(rows));
    out.append("{\"changes\":");
    appendRows(out, rows);
    out.push_back('}');
    return out;
}
