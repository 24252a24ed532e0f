#include "data/rest_transport.h"

#include <algorithm>
#include <cstdlib>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/x509_vfy.h>
#include <stdexcept>
#include <thread>

namespace {

constexpr time_t kConnectTimeoutSeconds = 3;
constexpr time_t kReadTimeoutSeconds = 30;
constexpr time_t kWriteTimeoutSeconds = 30;
constexpr const char* kJsonType = "application/json";

// The text of {"error": "..."}, or a generic one when the answer has none.
std::string errorText(int status, const std::string& body) {
    try {
        const auto answer = nlohmann::json::parse(body);
        const auto it = answer.find("error");
        if (it != answer.end() && it->is_string())
            return it->get<std::string>();
    } catch (const std::exception&) {
    }
    return "HTTP status " + std::to_string(status);
}

// Why no answer came, for a person: the server's address and what happened to the connection.
std::string unreachableText(httplib::Error error, const std::string& address) {
    const std::string server = "the records server at " + address;
    switch (error) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
        return server + " does not answer or refused the connection";
    case httplib::Error::Read:
        return server + " closed the connection without answering";
    case httplib::Error::Write:
        return "the connection to " + server + " broke while the request was sent";
    case httplib::Error::SSLConnection:
        return "no secure connection could be made with " + server + " (does it serve https?)";
    case httplib::Error::SSLServerVerification:
        return "the certificate of " + server +
               " is not trusted or does not name the server (for a certificate of your own, "
               "set TESSARY_CA_FILE to its file)";
    default:
        return server + " could not be reached (" + httplib::to_string(error) + ")";
    }
}

// The client for an https address: the server's certificate must chain to a system
// certificate authority or to one in TESSARY_CA_FILE (for a certificate of the site's own),
// and must name the host.
std::unique_ptr<httplib::ClientImpl> tlsClient(const ServerAddress& address) {
    auto client = std::make_unique<httplib::SSLClient>(address.host, address.port);
    client->enable_server_certificate_verification(true);
    const char* caFile = std::getenv("TESSARY_CA_FILE");
    if (caFile && *caFile) {
        X509_STORE* authorities = X509_STORE_new();
        if (!authorities || X509_STORE_set_default_paths(authorities) != 1 ||
            X509_STORE_load_file(authorities, caFile) != 1) {
            X509_STORE_free(authorities);
            throw std::runtime_error(
                std::string("cannot read the certificates of TESSARY_CA_FILE ") + caFile);
        }
        client->set_ca_cert_store(authorities); // the client owns it from here
    }
    return client;
}

// A POST whose 200 answer's body goes to `intake` as it arrives; any other answer's body is
// kept in the result, for its error text.
httplib::Result postInto(httplib::ClientImpl& client, const std::string& path,
                         httplib::Headers headers, const std::string& body, BodyIntake& intake) {
    intake.restart();
    httplib::Request request;
    request.method = "POST";
    request.path = path;
    request.headers = std::move(headers);
    request.headers.emplace("Content-Type", kJsonType);
    request.body = body;
    int status = 0;
    std::string otherBody;
    request.response_handler = [&status](const httplib::Response& response) {
        status = response.status;
        return true;
    };
    request.content_receiver = [&](const char* data, std::size_t size, std::uint64_t,
                                   std::uint64_t) {
        if (status == 200)
            intake.take(std::string_view(data, size));
        else
            otherBody.append(data, size);
        return true;
    };
    httplib::Result result = client.send(request);
    if (result && status != 200)
        result->body = std::move(otherBody);
    return result;
}

} // namespace

struct RestTransport::Http {
    explicit Http(const ServerAddress& address)
        : client(address.tls ? tlsClient(address)
                             : std::make_unique<httplib::ClientImpl>(address.host, address.port)) {
        client->set_connection_timeout(kConnectTimeoutSeconds, 0);
        client->set_read_timeout(kReadTimeoutSeconds, 0);
        client->set_write_timeout(kWriteTimeoutSeconds, 0);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        // Answers come uncompressed: on the loopback and the site LAN compressing a row set
        // costs more than sending it.
        client->set_compress(false);
        client->set_decompress(false);
    }

    std::unique_ptr<httplib::ClientImpl> client;
};

RestTransport::RestTransport(const ServerAddress& address) : m_addressText(address.text()) {
    try {
        m_http = std::make_unique<Http>(address);
    } catch (const std::exception& e) {
        m_setupError = e.what();
    }
}

RestTransport::~RestTransport() = default;

void RestTransport::fail(int status, std::string error) {
    m_lastStatus = status;
    m_lastError = std::move(error);
}

HttpReply RestTransport::send(HttpMethod method, const std::string& path, const std::string* body,
                              BodyIntake* intake) {
    const bool withSession = !m_token.empty();
    HttpReply reply = exchange(method, path, body, intake);
    // The server checks the session before it runs anything, so a request refused for it
    // can be sent again, write or not, once the session is renewed.
    if (reply.status == 401 && withSession && renewSession())
        reply = exchange(method, path, body, intake);
    return reply;
}

bool RestTransport::renewSession() {
    if (!m_renewal || m_renewing)
        return false;
    // The ended session is of no use any more, whatever the renewal does.
    m_token.clear();
    const int refusedStatus = m_lastStatus;
    std::string refusal = m_lastError;
    m_renewing = true;
    bool renewed = false;
    try {
        renewed = m_renewal();
    } catch (...) {
        renewed = false;
    }
    m_renewing = false;
    if (renewed && !m_token.empty())
        return true;
    // The caller learns why its request failed, not why the renewal's login did.
    m_token.clear();
    fail(refusedStatus, std::move(refusal));
    return false;
}

HttpReply RestTransport::exchange(HttpMethod method, const std::string& path,
                                  const std::string* body, BodyIntake* intake) {
    HttpReply reply;
    if (!m_http) {
        fail(0, m_setupError.empty() ? "no connection to the records server" : m_setupError);
        return reply;
    }
    try {
        httplib::Headers headers{{"Accept-Encoding", "identity"}};
        if (!m_token.empty())
            headers.emplace("Authorization", "Bearer " + m_token);
        static const std::string kNoBody;
        const std::string& content = body ? *body : kNoBody;
        httplib::Result result = [&] {
            if (intake && method == HttpMethod::Post)
                return postInto(*m_http->client, path, std::move(headers), content, *intake);
            switch (method) {
            case HttpMethod::Put:
                return m_http->client->Put(path, headers, content, kJsonType);
            case HttpMethod::Delete:
                return m_http->client->Delete(path, headers);
            default:
                return m_http->client->Post(path, headers, content, kJsonType);
            }
        }();
        if (!result) {
            // Refused or unresolved connections fail at once; a break mid-exchange may pass.
            reply.connectionLost =
                result.error() == httplib::Error::Read || result.error() == httplib::Error::Write;
            fail(0, unreachableText(result.error(), m_addressText));
            return reply;
        }
        reply.status = result->status;
        reply.body = std::move(result->body);
        if (const std::string retryAfter = result->get_header_value("Retry-After");
            !retryAfter.empty())
            reply.retryAfterSeconds = std::max(0, std::atoi(retryAfter.c_str()));
        if (reply.ok())
            fail(200, {});
        else
            fail(reply.status, errorText(reply.status, reply.body));
    } catch (const std::exception& e) {
        reply = {};
        fail(0, e.what());
    }
    return reply;
}

void RestTransport::pause(std::chrono::milliseconds waited, std::chrono::milliseconds wait) {
    if (m_readWait)
        m_readWait->waitBeforeRetry(waited, wait);
    else
        std::this_thread::sleep_for(wait);
}

void RestTransport::endPauses() {
    if (m_readWait)
        m_readWait->retriesOver();
}

HttpReply RestTransport::sendRead(const std::string& path, const std::string& body,
                                  BodyIntake* intake) {
    using std::chrono::milliseconds;
    milliseconds waited{0};
    milliseconds pause{250};
    for (;;) {
        HttpReply reply = send(HttpMethod::Post, path, &body, intake);
        const bool busy = reply.status == 503;
        if ((!busy && !reply.connectionLost) || waited >= kReadRetryBudget) {
            if (waited.count() > 0)
                endPauses();
            return reply;
        }
        milliseconds wait = pause;
        if (busy)
            wait = std::max(wait, milliseconds(1000LL * reply.retryAfterSeconds));
        wait = std::min(wait, kReadRetryBudget - waited);
        this->pause(waited, wait);
        waited += wait;
        pause = std::min(pause * 2, milliseconds(2'000));
    }
}
