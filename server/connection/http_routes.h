#pragma once

#include <functional>
#include <httplib.h>
#include <regex>
#include <string>
#include <vector>

/// The server's routes: a method and a path pattern per handler, matched in the order they
/// were added, plus the hooks the connection layer calls around them. Handlers use the HTTP
/// library's plain Request and Response structs; `request.matches` holds the pattern's groups.
class HttpRoutes {
public:
    using Request = httplib::Request;
    using Response = httplib::Response;
    using Handler = std::function<void(const Request&, Response&)>;
    /// Fills the answer to a request the layer refuses itself (404, 408, 413, ...).
    using Refusal =
        std::function<void(const Request&, Response&, int status, const std::string& message)>;
    /// Sees a request's head before its body is read; true when it answered (the answer is
    /// sent and the connection closed, the body never read).
    using HeadCheck = std::function<bool(const Request&, Response&)>;
    /// One call per answer sent, with the time from the complete request to the answer.
    using Logger = std::function<void(const Request&, const Response&, double milliseconds)>;

    void post(const std::string& pattern, Handler handler) {
        add("POST", pattern, std::move(handler));
    }
    void put(const std::string& pattern, Handler handler) {
        add("PUT", pattern, std::move(handler));
    }
    void remove(const std::string& pattern, Handler handler) {
        add("DELETE", pattern, std::move(handler));
    }
    void setRefusal(Refusal refusal) { m_refusal = std::move(refusal); }
    void setHeadCheck(HeadCheck check) { m_headCheck = std::move(check); }
    void setLogger(Logger logger) { m_logger = std::move(logger); }

    /// Runs the first route matching the request's method and whole path, with
    /// `request.matches` filled; a path no route of that method takes answers 404, a method
    /// HTTP does not define 501, a handler that throws 500. HEAD is routed as GET would be.
    /// Never throws.
    void dispatch(Request& request, Response& response) const;
    void refuse(const Request& request, Response& response, int status,
                const std::string& message) const;
    bool checkHead(const Request& request, Response& response) const;
    void log(const Request& request, const Response& response, double milliseconds) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    void add(std::string method, const std::string& pattern, Handler handler);

    std::vector<Route> m_routes;
    Refusal m_refusal;
    HeadCheck m_headCheck;
    Logger m_logger;
};
