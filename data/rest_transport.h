#pragma once

#include "data/body_intake.h"
#include "data/rest_client.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

/// One answer of the records server: its status (0 when the server could not be reached)
/// and its body.
struct HttpReply {
    int status = 0;
    std::string body;
    int retryAfterSeconds = 0;   // the server's Retry-After, 0 when it sent none
    bool connectionLost = false; // the connection broke after the request went out

    bool ok() const { return status == 200; }
};

enum class HttpMethod { Post, Put, Delete };

/// The HTTP connection under TRestClient: one kept-alive connection (HTTPS with the server's
/// certificate verified when the address says so) with short connect and bounded read
/// time-outs, the session's bearer token on every request, and the error text of the last
/// failed request. Never throws.
class RestTransport {
public:
    explicit RestTransport(const ServerAddress& address);
    ~RestTransport();

    /// Sends one request (`body` a JSON text, or none) and waits for its answer. A 401 to a
    /// request that carried the session asks the session renewal, if one is set, and sends
    /// the request once more when the session was renewed.
    HttpReply send(HttpMethod method, const std::string& path, const std::string* body,
                   BodyIntake* intake = nullptr);
    /// Sends a read (a query or a SELECT: repeating it changes nothing) and, while the server
    /// answers busy (503) or the connection breaks, sends it again after a growing pause, as
    /// long as Retry-After says and for at most kReadRetryBudget in all. With an intake, the
    /// body of a 200 answer goes to it as it arrives (the reply's body stays empty), and the
    /// intake restarts with every try.
    HttpReply sendRead(const std::string& path, const std::string& body,
                       BodyIntake* intake = nullptr);

    static constexpr std::chrono::milliseconds kReadRetryBudget{10'000};

    void setSessionRenewal(std::function<bool()> renewal) { m_renewal = std::move(renewal); }
    void setReadWaitListener(ReadWaitListener* listener) { m_readWait = listener; }

    void setSession(std::string token) { m_token = std::move(token); }
    void clearSession() { m_token.clear(); }
    bool hasSession() const { return !m_token.empty(); }

    /// False when no connection object could be made (an https address whose certificate
    /// settings cannot be read); every request then fails with setupError().
    bool ready() const { return m_http != nullptr; }
    const std::string& setupError() const { return m_setupError; }

    int lastStatus() const { return m_lastStatus; }
    const std::string& lastError() const { return m_lastError; }
    /// Records a failure found before or after the exchange (a bad answer, a refused
    /// argument) so that LastStatus and LastError describe it.
    void fail(int status, std::string error);

    /// As send, but a 401 is the answer: for the logout, which has no use for a new session.
    HttpReply exchange(HttpMethod method, const std::string& path, const std::string* body,
                       BodyIntake* intake = nullptr);

    /// Waits `wait` before a request is tried again, `waited` after the first try, through
    /// the read-wait listener when there is one (it shows that the client is waiting).
    void pause(std::chrono::milliseconds waited, std::chrono::milliseconds wait);
    /// Tells the read-wait listener that the tries after pause() are over.
    void endPauses();

private:
    /// Asks the renewal for a new session; true when there is one.
    bool renewSession();

    struct Http;
    std::unique_ptr<Http> m_http;
    std::string m_addressText; // the server's address as messages show it
    std::string m_setupError;  // why there is no connection object
    std::string m_token;
    std::function<bool()> m_renewal;
    bool m_renewing = false;
    ReadWaitListener* m_readWait = nullptr;
    int m_lastStatus = 0;
    std::string m_lastError;
};
