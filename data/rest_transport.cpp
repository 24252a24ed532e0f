#include "data/rest_transport.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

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

} // namespace

struct RestTransport::Http {
    explicit Http(const ServerAddress& address) : client(address.host, address.port) {
        client.set_connection_timeout(kConnectTimeoutSeconds, 0);
        client.set_read_timeout(kReadTimeoutSeconds, 0);
        client.set_write_timeout(kWriteTimeoutSeconds, 0);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        // Answers come uncompressed: on the loopback and the site LAN compressing a row set
        // costs more than sending it.
        client.set_compress(false);
        client.set_decompress(false);
    }

    httplib::Client client;
};

RestTransport::RestTransport(const ServerAddress& address) {
    try {
        m_http = std::make_unique<Http>(address);
    } catch (const std::exception& e) {
        m_lastError = e.what();
    }
}

RestTransport::~RestTransport() = default;

void RestTransport::fail(int status, std::string error) {
    m_lastStatus = status;
    m_lastError = std::move(error);
}

HttpReply RestTransport::send(HttpMethod method, const std::string& path, const std::string* body) {
    HttpReply reply;
    if (!m_http) {
        fail(0, "no connection to the records server");
        return reply;
    }
    try {
        httplib::Headers headers{{"Accept-Encoding", "identity"}};
        if (!m_token.empty())
            headers.emplace("Authorization", "Bearer " + m_token);
        static const std::string kNoBody;
        const std::string& content = body ? *body : kNoBody;
        httplib::Result result = [&] {
            switch (method) {
            case HttpMethod::Put: return m_http->client.Put(path, headers, content, kJsonType);
            case HttpMethod::Delete: return m_http->client.Delete(path, headers);
            default: return m_http->client.Post(path, headers, content, kJsonType);
            }
        }();
        if (!result) {
            fail(0, "records server unreachable: " + httplib::to_string(result.error()));
            return reply;
        }
        reply.status = result->status;
        reply.body = std::move(result->body);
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
