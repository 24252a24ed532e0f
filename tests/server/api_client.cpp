#include "tests/server/api_client.h"

#include <gtest/gtest.h>

ApiClient::ApiClient(const TestServer& server, std::string token)
    : m_client(server.host(), server.port()), m_token(std::move(token)) {
    m_client.set_read_timeout(60, 0);
    m_client.set_write_timeout(60, 0);
}

httplib::Headers ApiClient::headers() const {
    if (m_token.empty())
        return {};
    return {{"Authorization", "Bearer " + m_token}};
}

ApiAnswer ApiClient::answer(const httplib::Result& result) {
    ApiAnswer reply;
    if (!result)
        return reply;
    reply.status = result->status;
    reply.raw = result->body;
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    return reply;
}

ApiAnswer ApiClient::post(const std::string& path, const nlohmann::json& body) {
    return postRaw(path, body.dump());
}

ApiAnswer ApiClient::postRaw(const std::string& path, const std::string& body) {
    return answer(m_client.Post(path.c_str(), headers(), body, "application/json"));
}

ApiAnswer ApiClient::put(const std::string& path, const nlohmann::json& body) {
    return answer(m_client.Put(path.c_str(), headers(), body.dump(), "application/json"));
}

ApiAnswer ApiClient::del(const std::string& path) {
    return answer(m_client.Delete(path.c_str(), headers()));
}

ApiAnswer ApiClient::query(const std::string& table, const std::string& where,
                           const nlohmann::json& params) {
    return post("/root/" + table + "/query", {{"where", where}, {"params", params}});
}

ApiAnswer ApiClient::select(const std::string& sql) {
    return post("/root/select", {{"sql", sql}});
}

long long ApiClient::add(const std::string& table, const nlohmann::json& values) {
    auto reply = post("/root/" + table, values);
    if (reply.status != 200 || !reply.body.contains("ID"))
        return 0;
    return reply.body["ID"].get<long long>();
}

nlohmann::json rowObjects(const nlohmann::json& rowSet) {
    nlohmann::json rows = nlohmann::json::array();
    if (!rowSet.is_object() || !rowSet.contains("rows"))
        return rows;
    const auto& fields = rowSet["fields"];
    for (const auto& row : rowSet["rows"]) {
        nlohmann::json object = nlohmann::json::object();
        for (std::size_t i = 0; i < fields.size() && i < row.size(); ++i)
            object[fields[i].get<std::string>()] = row[i];
        rows.push_back(object);
    }
    return rows;
}

TestServer::Options serving(std::vector<std::string> serveArgs) {
    TestServer::Options options;
    options.serveArgs = std::move(serveArgs);
    return options;
}

void addPorts(ApiClient& api, int count) {
    nlohmann::json ops = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        ops.push_back({{"op", "add"}, {"values", {{"PortNo", i}}}});
    ASSERT_EQ(api.post("/root/batch", {{"table", "Port"}, {"ops", ops}}).status, 200);
}
