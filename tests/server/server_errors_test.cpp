#include "server/sqlite/sqlite_db.h"
#include "tests/server/api_client.h"
#include "tests/support/server_suite.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class ServerErrors : public ::testing::Test {
protected:
    static TestServer::Options options() {
        TestServer::Options o;
        o.serveArgs = {"--max-body", "4096", "--busy-timeout", "200"};
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        api.setToken(server.loginAdmin());
        ASSERT_FALSE(api.token().empty());
        portId = api.add("Port", {{"Rack", "R"}});
        ASSERT_GT(portId, 0);
    }
    TestServer server{options()};
    ApiClient api{server};
    long long portId = 0;
};

struct ErrorCase {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    int status;
};

TEST_F(ServerErrors, EveryRefusalHasItsStatusAndAnErrorText) {
    const std::string port = "/root/Port/" + std::to_string(portId);
    const std::vector<ErrorCase> cases{
        {"malformed JSON", "POST", "/root/Port", "{\"Rack\": ", 400},
        {"body not an object", "POST", "/root/Port", "[1, 2]", 400},
        {"unknown table on add", "POST", "/root/Ports", "{}", 400},
        {"unknown table on query", "POST", "/root/Cable/query", "{}", 400},
        {"unknown field", "POST", "/root/Port", R"({"Shelf": 1})", 400},
        {"text for an integer", "POST", "/root/Port", R"({"PortNo": "7"})", 400},
        {"float for an integer", "POST", "/root/Port", R"({"PortNo": 7.5})", 400},
        {"boolean for an integer", "POST", "/root/Port", R"({"PortNo": true})", 400},
        {"null for a text", "POST", "/root/Port", R"({"Rack": null})", 400},
        {"number for a text", "PUT", port, R"({"Rack": 5})", 400},
        {"text for a float", "PUT", port, R"({"Distance": "1.5"})", 400},
        {"integer out of range", "PUT", port, R"({"PortNo": 9223372036854775808})", 400},
        {"where not a text", "POST", "/root/Port/query", R"({"where": 5})", 400},
        {"params not an array", "POST", "/root/Port/query", R"({"where": "ID = ?", "params": 5})",
         400},
        {"too few params", "POST", "/root/Port/query",
         R"({"where": "ID = ? AND Rack = ?", "params": [1]})", 400},
        {"too many params", "POST", "/root/Port/query", R"({"where": "ID = ?", "params": [1, 2]})",
         400},
        {"bad inline value", "POST", "/root/Port/query", R"({"where": "ID = :(1 OR 1=1):"})", 400},
        {"WHERE syntax error", "POST", "/root/Port/query", R"({"where": "ID = = 1"})", 400},
        {"unknown batch op", "POST", "/root/batch",
         R"({"table": "Port", "ops": [{"op": "upsert"}]})", 400},
        {"batch op without table", "POST", "/root/batch",
         R"({"table": null, "ops": [{"op": "add", "values": {}}]})", 400},
        {"batch update without id", "POST", "/root/batch",
         R"({"table": "Port", "ops": [{"op": "update", "values": {}}]})", 400},
        {"select without sql", "POST", "/root/select", "{}", 400},
        {"update of a missing row", "PUT", "/root/Port/987654", R"({"Rack": "x"})", 404},
        {"empty update of a missing row", "PUT", "/root/Port/987654", "{}", 404},
        {"delete of a missing row", "DELETE", "/root/Port/987654", "", 404},
        {"unknown service method", "POST", "/root/SiteService/Get", "{}", 404},
        {"unknown path", "GET", "/root/Port", "", 404},
        {"body over the limit", "POST", "/root/Port",
         "{\"Notes\": \"" + std::string(5000, 'x') + "\"}", 413},
    };
    httplib::Client client(server.host(), server.port());
    httplib::Headers headers{{"Authorization", "Bearer " + api.token()}};
    for (const auto& c : cases) {
        httplib::Result result =
            std::string(c.method) == "POST"
                ? client.Post(c.path.c_str(), headers, c.body, "application/json")
            : std::string(c.method) == "PUT"
                ? client.Put(c.path.c_str(), headers, c.body, "application/json")
            : std::string(c.method) == "GET" ? client.Get(c.path.c_str(), headers)
                                             : client.Delete(c.path.c_str(), headers);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->status, c.status) << c.name << ": " << result->body;
        auto body = json::parse(result->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error") && body["error"].is_string())
            << c.name << ": " << result->body;
    }
    auto oversizedBatch = api.postRaw("/root/batch", "{\"table\": \"Port\", \"ops\": [" +
                                                         std::string(5000, ' ') + "]}");
    EXPECT_EQ(oversizedBatch.status, 413);
    EXPECT_EQ(oversizedBatch.body["applied"], 0) << oversizedBatch.raw;
    // None of the refused writes left anything behind.
    auto rows = rowObjects(api.query("Port", "").body);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Rack"], "R");
    EXPECT_EQ(rows[0]["PortNo"], 0);
}

TEST_F(ServerErrors, StorageFailureAnswers500AndKeepsNothing) {
    TESSARY_SQLITE_ONLY();
    // Another process holding the write lock past the busy time-out makes the write fail.
    DbHandle blocker = openDatabase(server.dbPath(), SQLITE_OPEN_READWRITE);
    execSql(blocker.get(), "BEGIN IMMEDIATE");
    auto added = api.post("/root/Port", {{"Rack", "lost"}});
    auto updated = api.put("/root/Port/" + std::to_string(portId), {{"Rack", "lost"}});
    auto batch = api.post(
        "/root/batch", {{"table", "Port"},
                        {"ops", json::array({{{"op", "add"}, {"values", {{"Rack", "lost"}}}}})}});
    execSql(blocker.get(), "ROLLBACK");
    EXPECT_EQ(added.status, 500) << added.raw;
    EXPECT_EQ(updated.status, 500) << updated.raw;
    EXPECT_EQ(batch.status, 500) << batch.raw;
    EXPECT_EQ(batch.body["applied"], 0);
    EXPECT_TRUE(added.body.contains("error"));
    EXPECT_TRUE(api.query("Port", "Rack = 'lost'").body["rows"].empty());
    // And the server carries on once the lock is gone.
    EXPECT_GT(api.add("Port", {{"Rack", "kept"}}), 0);
}

} // namespace
