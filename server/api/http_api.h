#pragma once

#include "server/api/login_throttle.h"
#include "server/api/text_slots.h"
#include "server/connection/http_routes.h"
#include "server/storage/sessions.h"
#include "server/storage/storage.h"

#include <functional>
#include <httplib.h>

/// The protocol's routes over a store and the sessions. Handlers throw ApiError (or let a
/// storage failure escape); one place turns what they throw into the status and
/// {"error": ...}. Every route but the login needs a session.
class HttpApi {
public:
    HttpApi(Storage& store, SessionStore& sessions);

    /// Registers the routes, the checks of a request head, the error answers and the
    /// one-line request log on stderr.
    void install(HttpRoutes& routes);
    /// The largest body of a WHERE or SELECT text (its query, its params), checked on the
    /// head before the body is read: far below a batch's, since a text's params cost many
    /// times their size once parsed.
    void setMaxTextBody(std::uint64_t bytes) { m_maxTextBody = bytes; }

private:
    using Request = httplib::Request;
    using Response = httplib::Response;
    using SessionHandler = std::function<void(const Request&, Response&, const SessionUser&)>;

    std::uint64_t m_maxTextBody = std::uint64_t{1} << 20;

    HttpRoutes::Handler withSession(SessionHandler handler);
    HttpRoutes::Handler withoutSession(std::function<void(const Request&, Response&)> handler);

    void login(const Request& request, Response& response);
    void logout(const Request& request, Response& response, const SessionUser& user);
    void setPassword(const Request& request, Response& response, const SessionUser& user);
    void query(const Request& request, Response& response, const SessionUser& user);
    void add(const Request& request, Response& response, const SessionUser& user);
    void update(const Request& request, Response& response, const SessionUser& user);
    void remove(const Request& request, Response& response, const SessionUser& user);
    void batch(const Request& request, Response& response, const SessionUser& user);
    void batchOutcome(const Request& request, Response& response, const SessionUser& user);
    void select(const Request& request, Response& response, const SessionUser& user);
    void changes(const Request& request, Response& response, const SessionUser& user);
    void history(const Request& request, Response& response, const SessionUser& user);
    void service(const Request& request, Response& response, const SessionUser& user);

    /// Admits a password check for `name` with the login throttle, which the caller tells how
    /// the check ended, or answers 429 with Retry-After: "too many FAILURES" while failures
    /// make the name or the address wait, another text when only too many checks were at once.
    LoginThrottle::Attempt admitPasswordTry(const std::string& name, const char* failures,
                                            const Request& request, Response& response);
    void requireWriteRight(const TableInfo& table, const SessionUser& user) const;
    void refreshSessionsOf(TID userId);

    Storage& m_store;
    SessionStore& m_sessions;
    TextSlots m_textSlots;
    LoginThrottle m_loginThrottle;
};
