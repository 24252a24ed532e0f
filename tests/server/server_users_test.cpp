#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class ServerUsers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        ASSERT_TRUE(server.addUser("ulla", "ulla-pw", "User"));
        ASSERT_TRUE(server.addUser("rita", "rita-pw", "Reader"));
        admin.setToken(server.loginAdmin());
        ASSERT_FALSE(admin.token().empty());
        // The command line takes only the three roles; the table stores any text.
        ASSERT_GT(admin.add("Users", {{"UName", "adam"}, {"URole", "admin"}}), 0);
        ASSERT_TRUE(server.setPassword("adam", "adam-pw"));
    }
    long long idOf(const std::string& name) {
        auto reply = admin.query("Users", "UName = ?", {name});
        return reply.body["rows"].empty() ? 0 : reply.body["rows"][0][0].get<long long>();
    }
    TestServer server;
    ApiClient admin{server};
};

TEST_F(ServerUsers, OnlyTheAdminRoleWritesUsers) {
    const long long ulla = idOf("ulla");
    ASSERT_GT(ulla, 0);
    // "admin" in lower case is not the Admin role.
    for (const std::string name : {"ulla", "rita", "adam"}) {
        ApiClient api(server, server.login(name, name + "-pw"));
        ASSERT_FALSE(api.token().empty()) << name;
        EXPECT_EQ(api.post("/root/Users", {{"UName", "mallory"}}).status, 403) << name;
        EXPECT_EQ(api.put("/root/Users/" + std::to_string(ulla), {{"URole", "Admin"}}).status, 403)
            << name;
        EXPECT_EQ(api.del("/root/Users/" + std::to_string(ulla)).status, 403) << name;
        auto batch = api.post(
            "/root/batch", {{"table", "Site"},
                            {"ops", json::array({{{"op", "add"}, {"values", {{"SiteSTAC", "S"}}}},
                                                 {{"op", "update"},
                                                  {"table", "Users"},
                                                  {"id", ulla},
                                                  {"values", {{"URole", "Admin"}}}}})}});
        EXPECT_EQ(batch.status, 403) << name;
        // Every other table is open to every role.
        EXPECT_GT(api.add("Site", {{"SiteSTAC", "S" + name}}), 0) << name;
    }
    EXPECT_EQ(idOf("mallory"), 0);
    EXPECT_EQ(rowObjects(admin.query("Users", "ID = ?", {ulla}).body)[0]["URole"], "User");
    EXPECT_EQ(admin.query("Site", "SiteSTAC = 'S'").body["rows"].size(), 0u)
        << "a refused batch applies nothing";

    long long added = admin.add("Users", {{"UName", "newbie"}, {"URole", "Reader"}});
    EXPECT_GT(added, 0);
    EXPECT_EQ(admin.put("/root/Users/" + std::to_string(added), {{"UFullName", "New Bie"}}).status,
              200);
    EXPECT_EQ(admin.del("/root/Users/" + std::to_string(added)).status, 200);
}

TEST_F(ServerUsers, SessionsFollowRoleChangesAndDeletion) {
    const long long ulla = idOf("ulla");
    ApiClient api(server, server.login("ulla", "ulla-pw"));
    ASSERT_FALSE(api.token().empty());
    EXPECT_EQ(api.post("/root/Users", {{"UName", "x"}}).status, 403);
    ASSERT_EQ(admin.put("/root/Users/" + std::to_string(ulla), {{"URole", "Admin"}}).status, 200);
    EXPECT_EQ(api.query("Users", "").body["rows"].size(), 4u)
        << "now an admin, ulla sees every account";
    long long x = api.add("Users", {{"UName", "x"}});
    EXPECT_GT(x, 0);
    ASSERT_EQ(admin.del("/root/Users/" + std::to_string(ulla)).status, 200);
    EXPECT_EQ(api.query("Site", "").status, 401) << "a deleted user's session ends";
    EXPECT_TRUE(server.login("ulla", "ulla-pw").empty()) << "and its password is gone";
}

TEST_F(ServerUsers, PasswdReplacesThePassword) {
    ASSERT_TRUE(server.setPassword("ulla", "fresh"));
    EXPECT_TRUE(server.login("ulla", "ulla-pw").empty());
    EXPECT_FALSE(server.login("ulla", "fresh").empty());
    // Passwords are whole lines: blanks and non-ASCII survive.
    ASSERT_TRUE(server.setPassword("ulla", " pässwörd with blanks "));
    EXPECT_FALSE(server.login("ulla", " pässwörd with blanks ").empty());
    EXPECT_TRUE(server.login("ulla", "pässwörd with blanks").empty());
}

} // namespace
