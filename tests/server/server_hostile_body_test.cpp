#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// One suite-wide server: every case must leave it answering.
class HostileBodies : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new TestServer(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_server->ok()) << s_server->error();
        api = std::make_unique<ApiClient>(*s_server, s_server->loginAdmin());
        ASSERT_FALSE(api->token().empty());
    }
    static inline TestServer* s_server = nullptr;
    std::unique_ptr<ApiClient> api;
};

// A JSON array nested `depth` levels deep: [[[...]]].
std::string nested(int depth) {
    const auto levels = static_cast<std::size_t>(depth);
    return std::string(levels, '[') + std::string(levels, ']');
}

struct DeepCase {
    const char* route;
    std::string path;
    std::string before; // body text up to the nested value
    std::string after;
};

TEST_F(HostileBodies, DeeplyNestedValueIsRefusedAndTheServerAnswersOn) {
    const std::vector<DeepCase> cases{
        {"query params", "/root/Port/query", R"({"where":"ID = ?","params":)", "}"},
        {"batch values", "/root/batch", R"({"table":"Port","ops":[{"op":"add","values":{"Rack":)",
         "}}]}"},
        {"batch op list", "/root/batch", R"({"table":"Port","ops":)", "}"},
        {"record add", "/root/Port", R"({"Rack":)", "}"},
        {"select", "/root/select", R"({"sql":"SELECT 1","x":)", "}"},
        {"service", "/root/SiteService/ListSelect", R"({"HasNodes":)", "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        const ApiAnswer deep = api->postRaw(c.path, c.before + nested(100000) + c.after);
        EXPECT_EQ(deep.status, 400) << deep.raw.substr(0, 200);
        EXPECT_NE(deep.body.value("error", ""), "");
        const ApiAnswer normal = api->query("Site", "ORDER BY ID");
        EXPECT_EQ(normal.status, 200) << normal.raw.substr(0, 200);
    }
}

// The limit counts the brackets of values, not those inside texts, and holds to the level.
TEST_F(HostileBodies, NestingIsCountedToTheLevelAndNotInsideTexts) {
    const std::string tooDeep = "the body nests values deeper than 16 levels";
    // The body's object is the first level.
    const ApiAnswer sixteen =
        api->postRaw("/root/Port/query", R"({"where":"ID = ?","params":)" + nested(15) + "}");
    EXPECT_EQ(sixteen.status, 400);
    EXPECT_EQ(sixteen.body.value("error", ""),
              "a params value must be a number, a text, a boolean or null");
    const ApiAnswer seventeen =
        api->postRaw("/root/Port/query", R"({"where":"ID = ?","params":)" + nested(16) + "}");
    EXPECT_EQ(seventeen.body.value("error", ""), tooDeep);
    const ApiAnswer inText =
        api->query("Site", "SiteSTAC = '" + std::string(40, '[') + "\\\"{{{{{{{{{{{{{{{{{{{'");
    EXPECT_EQ(inText.status, 200) << inText.raw.substr(0, 200);
}

TEST_F(HostileBodies, EveryMalformedBodyGetsTheSameAnswer) {
    for (const std::string body :
         {R"({"sql":1e999})", R"({"sql":)", "\xff\xfe", R"({"where":"x" "y"})"}) {
        SCOPED_TRACE(body);
        const ApiAnswer answer = api->postRaw("/root/select", body);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body.value("error", ""), "the body is not valid JSON");
    }
}

TEST_F(HostileBodies, RangeHeaderNeverCutsAnAnswer) {
    httplib::Client client(s_server->host(), s_server->port());
    const httplib::Headers headers{{"Authorization", "Bearer " + api->token()},
                                   {"Range", "bytes=0-3"}};
    const auto result =
        client.Post("/root/select", headers, R"({"sql":"SELECT 1 AS one"})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const json answer = json::parse(result->body, nullptr, false);
    ASSERT_FALSE(answer.is_discarded()) << result->body;
    EXPECT_EQ(answer["rows"][0][0], 1);
}

} // namespace
