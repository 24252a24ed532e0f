/*
 * Turns calls into HTTP requests under /root/ and the replies into plain results. The transport in
 * Impl is the shared state: it keeps the session token that Login sets and Logout drops, and the
 * status and error text of the last call. Table and service names are checked before they enter a
 * path, and bad ones are refused with a locally set 400, without a request. ExecuteList uses
 * sendRead, which repeats a query after a busy answer or a broken connection; Delete and
 * CallService use send, which does not.
 */
#include "data/rest_client.h"

#include "data/batch_send.h"
#include "data/record_codec.h"
#include "data/rest_batch.h"
#include "data/rest_client_impl.h"
#include "data/row_set_stream.h"
#include "model/json_text.h"

#include <nlohmann/json.hpp>

namespace wire {

// Empty second and third parts are skipped, so "auth" alone gives /root/auth, without a trailing
// slash. Nothing is escaped here: names from outside must pass knownTable or plainName first.
std::string rootPath(std::string_view first, std::string_view second, std::string_view third) {
    std::string path("/root/");
    path.append(first);
    for (std::string_view part : {second, third})
        if (!part.empty())
            path.append("/").append(part);
    return path;
}

bool knownTable(std::string_view table) {
    return findTable(table) != nullptr;
}

// Spelled out as ASCII ranges so that the locale plays no part; a slash, dot or percent sign is
// refused, which keeps the name a single path segment.
bool plainName(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

} // namespace wire

namespace {

// The "ids" of a successful batch answer; an answer without them leaves `ids` empty.
void readBatchIds(const std::string& body, std::vector<TID>& ids) {
    try {
        const auto answer = nlohmann::json::parse(body);
        const auto it = answer.find("ids");
        if (it == answer.end() || !it->is_array())
            return;
        ids.reserve(it->size());
        // An entry that is no integer becomes 0 instead of being dropped, so positions still match
        // the batch's adds: [12,null,14] gives 12, 0, 14.
        for (const auto& id : *it)
            ids.push_back(id.is_number_integer() ? id.get<TID>() : 0);
    } catch (const std::exception&) {
        ids.clear();
    }
}

} // namespace

TRestClient::TRestClient(ServerAddress address)
    : m_impl(std::make_unique<Impl>(std::move(address))) {}

TRestClient::~TRestClient() = default;

const ServerAddress& TRestClient::address() const {
    return m_impl->address;
}

bool TRestClient::Login(std::string_view userName, std::string_view passwordDigest,
                        TOrmUsers& user) {
    // Without the old token, a 401 for a wrong password cannot start the session renewal, which
    // may itself be calling Login. A failed login therefore also leaves the client without a
    // session.
    m_impl->transport.clearSession();
    std::string body("{");
    appendJsonKey(body, "UName");
    appendJsonString(body, userName);
    body.push_back(',');
    appendJsonKey(body, "UPass");
    appendJsonString(body, passwordDigest);
    body.push_back('}');
    HttpReply reply = m_impl->transport.send(HttpMethod::Post, wire::rootPath("auth"), &body);
    if (!reply.ok())
        return false;
    try {
        const auto answer = nlohmann::json::parse(reply.body);
        const auto& session = answer.at("session");
        // Filled apart from `user`, which changes only once the session and the record have both
        // passed; a missing key makes at() throw and ends in the catch below.
        TOrmUsers loggedIn;
        if (!session.is_string() || session.get_ref<const std::string&>().empty() ||
            !wire::readRecord(answer.at("user"), loggedIn) || loggedIn.ID < 1) {
            m_impl->transport.fail(reply.status, "the login answer is malformed");
            return false;
        }
        m_impl->transport.setSession(session.get<std::string>());
        user = std::move(loggedIn);
        return true;
    } catch (const std::exception&) {
        m_impl->transport.fail(reply.status, "the login answer is malformed");
        return false;
    }
}

void TRestClient::Logout() {
    if (!m_impl->transport.hasSession())
        return;
    const std::string body("{}");
    // Uses exchange, not send, so that a 401 for an expired session does not start a renewal just
    // to log out. The result is ignored: the token is dropped even when the server cannot be
    // reached.
    m_impl->transport.exchange(HttpMethod::Post, wire::rootPath("logout"), &body);
    m_impl->transport.clearSession();
}

bool TRestClient::SetPassword(TID userId, std::string_view passwordDigest,
                              std::string_view oldPasswordDigest) {
    std::string body("{");
    appendJsonKey(body, "ID");
    body.append(std::to_string(userId));
    body.push_back(',');
    appendJsonKey(body, "UPass");
    appendJsonString(body, passwordDigest);
    if (!oldPasswordDigest.empty()) {
        body.push_back(',');
        appendJsonKey(body, "OldPass");
        appendJsonString(body, oldPasswordDigest);
    }
    body.push_back('}');
    return m_impl->transport.send(HttpMethod::Post, wire::rootPath("password"), &body).ok();
}

bool TRestClient::LoggedIn() const {
    return m_impl->transport.hasSession();
}

void TRestClient::SetSessionRenewal(std::function<bool()> renewal) {
    m_impl->transport.setSessionRenewal(std::move(renewal));
}

void TRestClient::SetReadWaitListener(ReadWaitListener* listener) {
    m_impl->transport.setReadWaitListener(listener);
}

std::optional<TOrmTable> TRestClient::ExecuteList(std::string_view sql) {
    std::string body("{");
    appendJsonKey(body, "sql");
    appendJsonString(body, sql);
    body.push_back('}');
    auto table = std::make_shared<TOrmTable::Impl>();
    TableStream stream(m_impl->decoder, *table);
    HttpReply reply = m_impl->transport.sendRead(wire::rootPath("select"), body, &stream);
    if (!reply.ok())
        return std::nullopt;
    if (!stream.finish()) {
        m_impl->transport.fail(reply.status, "the answer is not a row set");
        return std::nullopt;
    }
    return TOrmTable(std::move(table));
}

bool TRestClient::Delete(std::string_view table, TID id) {
    if (!wire::knownTable(table) || id < 1) {
        m_impl->transport.fail(400, "no such table or record ID");
        return false;
    }
    return m_impl->transport
        .send(HttpMethod::Delete, wire::rootPath(table, std::to_string(id)), nullptr)
        .ok();
}

int TRestClient::BatchSend(TRestBatch& batch, std::int64_t* applied, std::vector<TID>* ids,
                           std::string* batchId) {
    // Reset before the early returns, so that no result of an earlier call survives; `batchId` is
    // written only when the batch is sent.
    if (applied)
        *applied = 0;
    if (ids)
        ids->clear();
    const TRestBatch::Impl& queued = batch.impl();
    // Tested before the count, since a batch that could queue nothing may have a count of 0 and
    // would otherwise pass as an empty success.
    if (!queued.refusal.empty()) {
        m_impl->transport.fail(400, queued.refusal);
        return 400;
    }
    if (queued.count == 0)
        return 200;
    const std::string sentId = newBatchId();
    if (batchId)
        *batchId = sentId;
    HttpReply reply = sendBatch(m_impl->transport, queued.body(sentId), sentId);
    if (reply.ok() && ids)
        readBatchIds(reply.body, *ids);
    // On success `applied` stays 0, so the status must be read first. A batch of 25,000 that fails
    // in its third transaction of 10,000 would report 20000 here.
    if (!reply.ok() && applied && reply.status != 0) {
        try {
            const auto answer = nlohmann::json::parse(reply.body);
            const auto it = answer.find("applied");
            if (it != answer.end() && it->is_number_integer())
                *applied = it->get<std::int64_t>();
        } catch (const std::exception&) {
        }
    }
    return reply.status;
}

std::optional<std::string>
TRestClient::CallService(std::string_view service, std::string_view method, std::string_view body) {
    if (!wire::plainName(service) || !wire::plainName(method)) {
        m_impl->transport.fail(400, "no such service method");
        return std::nullopt;
    }
    const std::string content(body.empty() ? std::string_view("{}") : body);
    HttpReply reply =
        m_impl->transport.send(HttpMethod::Post, wire::rootPath(service, method), &content);
    if (!reply.ok())
        return std::nullopt;
    return std::move(reply.body);
}

bool TRestClient::Ready() const {
    return m_impl->transport.ready();
}

const std::string& TRestClient::SetupError() const {
    return m_impl->transport.setupError();
}

// A 200 does not prove that the call succeeded: an answer that arrived but could not be decoded
// keeps its status and only gets an error text.
int TRestClient::LastStatus() const {
    return m_impl->transport.lastStatus();
}

const std::string& TRestClient::LastError() const {
    return m_impl->transport.lastError();
}
