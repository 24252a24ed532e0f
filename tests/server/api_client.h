#pragma once

#include "tests/support/server_process.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A small HTTP helper over a TestServer for the server tests: JSON in, status and JSON out.
struct ApiAnswer {
    int status = 0; // 0: no answer at all
    nlohmann::json body;
    std::string raw;
};

class ApiClient {
public:
    ApiClient(const TestServer& server, std::string token = {});

    void setToken(std::string token) { m_token = std::move(token); }
    const std::string& token() const { return m_token; }

    ApiAnswer post(const std::string& path, const nlohmann::json& body);
    ApiAnswer postRaw(const std::string& path, const std::string& body);
    ApiAnswer put(const std::string& path, const nlohmann::json& body);
    ApiAnswer del(const std::string& path);

    /// POST /root/{table}/query
    ApiAnswer query(const std::string& table, const std::string& where,
                    const nlohmann::json& params = nlohmann::json::array());
    /// POST /root/select
    ApiAnswer select(const std::string& sql);
    /// POST /root/{table}; the new ID or 0.
    long long add(const std::string& table, const nlohmann::json& values);

private:
    ApiAnswer answer(const httplib::Result& result);
    httplib::Headers headers() const;

    httplib::Client m_client;
    std::string m_token;
};

/// The rows of a row-set answer as objects keyed by field name.
nlohmann::json rowObjects(const nlohmann::json& rowSet);

/// The options of a test server started with these `serve` arguments.
TestServer::Options serving(std::vector<std::string> serveArgs);
/// Adds `count` ports (PortNo 0 to count - 1) in one batch; a refused batch fails the test.
void addPorts(ApiClient& api, int count);
