#pragma once

#include "model/digest.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

// What the HTTP benchmarks share: a login over the wire and the session's header.

/// Logs in over POST /root/auth; the session token, or empty when the login failed.
inline std::string benchLogin(httplib::Client& client, const std::string& user,
                              const std::string& password) {
    auto answer = client.Post("/root/auth",
                              nlohmann::json{{"UName", user}, {"UPass", md5Hex(password)}}.dump(),
                              "application/json");
    if (!answer || answer->status != 200)
        return {};
    return nlohmann::json::parse(answer->body)["session"].get<std::string>();
}

/// The header that carries the session.
inline httplib::Headers bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}
