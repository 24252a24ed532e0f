/*
 * Finds the handler for a request by trying the routes in order, and turns an unmatched request or
 * an exception from a handler into a refusal. The hooks are optional, and refuse has a plain text
 * answer for when none is set. Dispatching only reads the routes and hooks, so they must be set up
 * before several threads use the object.
 */
#include "server/connection/http_routes.h"

#include <array>
#include <string_view>

namespace {

// The comparison is case-sensitive, so "get" leads to 501, while a known method without a route
// gets 404.
bool isHttpMethod(std::string_view method) {
    static constexpr std::array<std::string_view, 9> kMethods{
        "GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "CONNECT"};
    for (std::string_view known : kMethods)
        if (method == known)
            return true;
    return false;
}

} // namespace

void HttpRoutes::add(std::string method, const std::string& pattern, Handler handler) {
    // The pattern is compiled once, here; a malformed one throws std::regex_error while routes are
    // being added.
    m_routes.push_back({std::move(method), std::regex(pattern), std::move(handler)});
}

void HttpRoutes::dispatch(Request& request, Response& response) const {
    if (!isHttpMethod(request.method)) {
        refuse(request, response, 501, "the method is not served");
        return;
    }
    const std::string_view method =
        request.method == "HEAD" ? std::string_view("GET") : request.method;
    for (const Route& route : m_routes) {
        // The matches point into request.path, so the path must not change while the handler uses
        // them.
        if (route.method != method ||
            !std::regex_match(request.path, request.matches, route.pattern))
            continue;
        try {
            route.handler(request, response);
            // The library starts the status at -1; a handler that sets none has succeeded.
            if (response.status < 0)
                response.status = 200;
        } catch (const std::exception& error) {
            // Headers or a body the handler had begun must not leak into the error answer.
            response = Response{};
            refuse(request, response, 500, std::string("server error: ") + error.what());
        } catch (...) {
            response = Response{};
            refuse(request, response, 500, "server error");
        }
        return;
    }
    refuse(request, response, 404, "no such resource");
}

void HttpRoutes::refuse(const Request& request, Response& response, int status,
                        const std::string& message) const {
    response.status = status;
    if (m_refusal) {
        m_refusal(request, response, status, message);
    } else {
        response.body = message;
        response.set_header("Content-Type", "text/plain");
    }
}

bool HttpRoutes::checkHead(const Request& request, Response& response) const {
    return m_headCheck && m_headCheck(request, response);
}

void HttpRoutes::log(const Request& request, const Response& response, double milliseconds) const {
    if (m_logger)
        m_logger(request, response, milliseconds);
}
