#include "model/digest.h"
#include "tests/server/api_client.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerSession, LoginAnswersTokenAndRecordWithoutPassword) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server);
    auto reply = api.post(
        "/root/auth", {{"UName", server.adminName()}, {"UPass", md5Hex(server.adminPassword())}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const std::string token = reply.body["session"].get<std::string>();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    const auto& user = reply.body["user"];
    EXPECT_EQ(user["UName"], server.adminName());
    EXPECT_EQ(user["URole"], "Admin");
    EXPECT_EQ(user["LoginCount"], 1);
    EXPECT_GE(user["EditedOn"].get<long long>(), 1LL << 26);
    EXPECT_FALSE(user.contains("UPass"));
    EXPECT_EQ(reply.raw.find(md5Hex(server.adminPassword())), std::string::npos);
}

TEST(ServerSession, EveryLoginCountsOnce) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_FALSE(server.loginAdmin().empty());
    ApiClient api(server, server.loginAdmin());
    auto reply = api.query("Users", "UName = ?", {server.adminName()});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(rowObjects(reply.body)[0]["LoginCount"], 2);
}

TEST(ServerSession, FailedLoginsTellNothingApart) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server);
    auto wrongPassword =
        api.post("/root/auth", {{"UName", server.adminName()}, {"UPass", md5Hex("nope")}});
    auto unknownUser =
        api.post("/root/auth", {{"UName", "nobody"}, {"UPass", md5Hex(server.adminPassword())}});
    auto wrongCase =
        api.post("/root/auth", {{"UName", "ADMIN"}, {"UPass", md5Hex(server.adminPassword())}});
    EXPECT_EQ(wrongPassword.status, 401);
    EXPECT_EQ(unknownUser.status, 401);
    EXPECT_EQ(wrongCase.status, 401);
    EXPECT_EQ(wrongPassword.body, unknownUser.body);
    EXPECT_TRUE(wrongPassword.body.contains("error"));
}

TEST(ServerSession, OversizedLoginIsRefusedUnread) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server);
    auto padded =
        api.post("/root/auth", {{"UName", std::string(8000, 'a')}, {"UPass", md5Hex("x")}});
    EXPECT_EQ(padded.status, 413) << padded.raw;
    EXPECT_TRUE(padded.body.contains("error"));
    ApiClient again(server);
    EXPECT_EQ(again
                  .post("/root/auth",
                        {{"UName", server.adminName()}, {"UPass", md5Hex(server.adminPassword())}})
                  .status,
              200);
}

TEST(ServerSession, RequestsNeedAValidSession) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    for (const std::string& presented : {std::string(), std::string("0123"), token + "x"}) {
        ApiClient api(server, presented);
        EXPECT_EQ(api.query("Site", "").status, 401) << presented;
        EXPECT_EQ(api.select("SELECT 1").status, 401);
        EXPECT_EQ(api.post("/root/Site", {{"SiteSTAC", "X"}}).status, 401);
        EXPECT_EQ(api.post("/root/SiteService/ListStacs", nlohmann::json::object()).status, 401);
    }
    ApiClient api(server, token);
    EXPECT_EQ(api.query("Site", "").status, 200);
    EXPECT_EQ(api.post("/root/logout", nlohmann::json::object()).status, 200);
    EXPECT_EQ(api.query("Site", "").status, 401);
}

TEST(ServerSession, LogNamesRequestsButNoSecrets) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ApiClient api(server, token);
    EXPECT_EQ(api.query("Site", "").status, 200);
    ASSERT_TRUE(server.stop()) << server.error();
    const std::string log = server.serverLog();
    EXPECT_NE(log.find("POST /root/auth 200"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /root/Site/query 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos);
    EXPECT_EQ(log.find(md5Hex(server.adminPassword())), std::string::npos);
}

TEST(ServerSession, LoggedPathsCannotForgeLines) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    httplib::Client client(server.host(), server.port());
    ASSERT_TRUE(client.Get("/root/x%0DPOST%20/root/auth%20200%201.0%20ms%0Anext%00\\%7F"));
    ASSERT_TRUE(server.stop()) << server.error();
    const std::string log = server.serverLog();
    EXPECT_NE(log.find("GET /root/x\\x0DPOST /root/auth 200 1.0 ms\\x0Anext\\x00\\x5C\\x7F 404"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("\nPOST /root/auth"), std::string::npos) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos) << log;
}

} // namespace
