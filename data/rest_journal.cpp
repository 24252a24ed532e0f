/*
 * Asks the server for change journal entries, either those past a sequence number or those of one
 * record. Both calls write a small JSON request, fetch the complete answer as text through a
 * shared helper and hand it to a decoder. A failure gives nullopt and leaves its reason in the
 * transport.
 */
#include "data/rest_client.h"
#include "data/rest_client_impl.h"
#include "model/json_text.h"

// The change journal's calls of TRestClient. Both are reads: a busy server or a broken
// connection is tried again as any query is.

namespace {

// The transport has already recorded the status and error when this gives nothing, so the callers
// add no error of their own.
std::optional<std::string> readJournal(RestTransport& transport, std::string_view call,
                                       const std::string& body) {
    HttpReply reply = transport.sendRead(wire::rootPath(call), body);
    if (!reply.ok())
        return std::nullopt;
    return std::move(reply.body);
}

} // namespace

std::optional<TChangesPage> TRestClient::Changes(const TChangesQuery& query) {
    std::string body("{");
    appendJsonKey(body, "since");
    appendJsonInt(body, query.since);
    // Filters that are not set are left out of the body, while "since" is sent even when 0: since
    // 40 and limit 100 alone give {"since":40,"limit":100}.
    if (query.siteId > 0) {
        body.push_back(',');
        appendJsonKey(body, "siteId");
        appendJsonInt(body, query.siteId);
    }
    if (!query.batchId.empty()) {
        body.push_back(',');
        appendJsonKey(body, "batchId");
        appendJsonString(body, query.batchId);
    }
    if (query.limit > 0) {
        body.push_back(',');
        appendJsonKey(body, "limit");
        appendJsonInt(body, query.limit);
    }
    body.push_back('}');
    const std::optional<std::string> answer = readJournal(m_impl->transport, "changes", body);
    if (!answer)
        return std::nullopt;
    std::string error;
    std::optional<TChangesPage> page = decodeChangesAnswer(*answer, &error);
    // The transport recorded a success with an empty error text, so the decoder's reason has to
    // replace it; the status stays 200.
    if (!page)
        m_impl->transport.fail(200, error);
    return page;
}

std::optional<std::vector<TJournalEntry>> TRestClient::History(std::string_view table, TID id) {
    if (!wire::knownTable(table)) {
        m_impl->transport.fail(400, "unknown table " + std::string(table));
        return std::nullopt;
    }
    std::string body("{");
    appendJsonKey(body, "table");
    appendJsonString(body, table);
    body.push_back(',');
    appendJsonKey(body, "id");
    appendJsonInt(body, id);
    body.push_back('}');
    const std::optional<std::string> answer = readJournal(m_impl->transport, "history", body);
    if (!answer)
        return std::nullopt;
    std::string error;
    std::optional<std::vector<TJournalEntry>> changes = decodeHistoryAnswer(*answer, &error);
    if (!changes)
        m_impl->transport.fail(200, error);
    return changes;
}
