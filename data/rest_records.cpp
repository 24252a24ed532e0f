/*
 * Reads and writes typed records, taking the table name from RecordSchema and the JSON form from
 * the codec functions in wire. Queries are POSTs of a WHERE text sent with sendRead, so they are
 * repeated when the server is busy or the connection breaks. Adds (POST) and updates (PUT) use
 * send, which does not repeat them then, because the first try may already have been applied. Each
 * call leaves its status and error text in the shared transport.
 */
#include "data/record_codec.h"
#include "data/rest_client.h"
#include "data/rest_client_impl.h"
#include "data/row_set_stream.h"
#include "model/json_text.h"

#include <nlohmann/json.hpp>

// The record operations of TRestClient, instantiated below for the six record types.

namespace {

constexpr std::string_view kLimitOne = "LIMIT 1";

// Only `text` is folded to upper case, and only its ASCII letters, so `word` must be given in
// capitals as kLimitOne is. In "ID=7 limit 1" the match is found at position 5.
bool containsIgnoringCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size())
        return false;
    for (std::size_t start = 0; start + word.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < word.size()) {
            char c = text[start + i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != word[i])
                break;
            ++i;
        }
        if (i == word.size())
            return true;
    }
    return false;
}

// Values travel beside the WHERE text, not inside it, so they need no SQL quoting, but they must
// stand in the order of the ? marks. "SiteID=? AND Name=?" with 3 and "A" gives {"where":"SiteID=?
// AND Name=?","params":[3,"A"]}; without values the array is sent empty.
std::string queryBody(std::string_view where, const std::vector<SqlValue>& params) {
    std::string body("{");
    appendJsonKey(body, "where");
    appendJsonString(body, where);
    body.append(",\"params\":[");
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i)
            body.push_back(',');
        std::visit(
            [&body](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // The last branch takes whatever is neither integer nor double, so a type added to
                // SqlValue needs its own branch here.
                if constexpr (std::is_same_v<T, std::int64_t>)
                    appendJsonInt(body, value);
                else if constexpr (std::is_same_v<T, double>)
                    appendJsonDouble(body, value);
                else
                    appendJsonString(body, value);
            },
            params[i]);
    }
    body.append("]}");
    return body;
}

} // namespace

template <class R> bool TRestClient::Retrieve(std::string_view where, R& record) {
    std::string text(where);
    if (!containsIgnoringCase(text, kLimitOne))
        text.append(" ").append(kLimitOne);
    const std::string body = queryBody(text, {});
    HttpReply reply =
        m_impl->transport.sendRead(wire::rootPath(RecordSchema<R>::table(), "query"), body);
    if (!reply.ok())
        return false;
    std::vector<R> rows;
    if (!m_impl->decoder.decode(reply.body, rows, 1, &record)) {
        m_impl->transport.fail(reply.status, "the answer is not a row set");
        return false;
    }
    // No match is not an error: the status stays 200 and the error text empty, which tells this
    // case from a failed call, where LastError has a text.
    if (rows.empty()) {
        record.ID = 0;
        return false;
    }
    record = std::move(rows.front());
    return true;
}

template <class R>
bool TRestClient::RetrieveIList(std::vector<R>& list, std::string_view where,
                                const std::vector<SqlValue>& params) {
    list.clear();
    const std::string body = queryBody(where, params);
    // Rows are decoded as they arrive, so that a large answer is mostly read by its last byte.
    RowSetStream<R> stream(m_impl->decoder, list);
    HttpReply reply = m_impl->transport.sendRead(wire::rootPath(RecordSchema<R>::table(), "query"),
                                                 body, &stream);
    if (!reply.ok()) {
        // The connection can break after a 200 answer has begun, when some rows are already in the
        // list; a partial result must not reach the caller.
        list.clear();
        return false;
    }
    if (!stream.finish()) {
        m_impl->transport.fail(reply.status, "the answer is not a row set");
        return false;
    }
    return true;
}

template <class R> TID TRestClient::Add(R& record) {
    wire::stampAdd(record);
    std::string body;
    wire::appendRecord(body, record);
    HttpReply reply =
        m_impl->transport.send(HttpMethod::Post, wire::rootPath(RecordSchema<R>::table()), &body);
    // Cleared once the request is done, so that an ID the record held before cannot pass for the
    // new one and the failure returns below leave it at 0.
    record.ID = 0;
    if (!reply.ok())
        return 0;
    try {
        const auto answer = nlohmann::json::parse(reply.body);
        const auto& id = answer.at("ID");
        if (id.is_number_integer() && id.get<TID>() > 0)
            record.ID = id.get<TID>();
    } catch (const std::exception&) {
    }
    // Catches a missing, non-integer or non-positive ID alike, since the exception above falls
    // through to here. The server has already reported success, so repeating the add could store
    // the row twice.
    if (record.ID < 1)
        m_impl->transport.fail(reply.status, "the answer holds no new ID");
    return record.ID;
}

template <class R> bool TRestClient::Update(R& record) {
    // The ID forms the last part of the path. It is checked before the stamp, so a refused record
    // keeps its old EditedOn.
    if (record.ID < 1) {
        m_impl->transport.fail(400, "an update needs a record ID");
        return false;
    }
    wire::stampEdit(record);
    std::string body;
    wire::appendRecord(body, record);
    return m_impl->transport
        .send(HttpMethod::Put, wire::rootPath(RecordSchema<R>::table(), std::to_string(record.ID)),
              &body)
        .ok();
}

template <class R> bool TRestClient::Update(R& record, std::string_view fieldList) {
    // A field list that yields no fields refuses the whole update; nothing is sent in part.
    const auto fields = wire::updateFields<R>(fieldList);
    if (!fields || record.ID < 1) {
        m_impl->transport.fail(400, "cannot update the fields \"" + std::string(fieldList) + "\"");
        return false;
    }
    // Must come before the body is built, or the old EditedOn would be sent.
    wire::stampEdit(record);
    std::string body;
    wire::appendFields(body, record, *fields);
    return m_impl->transport
        .send(HttpMethod::Put, wire::rootPath(RecordSchema<R>::table(), std::to_string(record.ID)),
              &body)
        .ok();
}

template <class R> bool TRestClient::Delete(TID id) {
    return Delete(RecordSchema<R>::table(), id);
}

// The templates are defined in this source file, so other sources can link only against the types
// instantiated here. A new record type needs its own line below, and a new template member of
// TRestClient defined here needs an entry in the macro.
#define TESSARY_RECORD_OPERATIONS(R)                                                               \
    template bool TRestClient::Retrieve<R>(std::string_view, R&);                                  \
    template bool TRestClient::RetrieveIList<R>(std::vector<R>&, std::string_view,                 \
                                                const std::vector<SqlValue>&);                     \
    template TID TRestClient::Add<R>(R&);                                                          \
    template bool TRestClient::Update<R>(R&);                                                      \
    template bool TRestClient::Update<R>(R&, std::string_view);                                    \
    template bool TRestClient::Delete<R>(TID);

TESSARY_RECORD_OPERATIONS(TOrmUsers)
TESSARY_RECORD_OPERATIONS(TOrmSite)
TESSARY_RECORD_OPERATIONS(TOrmTraffic)
TESSARY_RECORD_OPERATIONS(TOrmNode)
TESSARY_RECORD_OPERATIONS(TOrmPort)
TESSARY_RECORD_OPERATIONS(TOrmSlacks)
