#include "model/digest.h"
#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class ServerPasswords : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        admin.setToken(server.loginAdmin());
        ASSERT_TRUE(server.addUser("rita", "rita-pw", "Reader"));
        ASSERT_TRUE(server.addUser("ulla", "ulla-pw", "User"));
    }
    long long idOf(const std::string& name) {
        auto reply = admin.query("Users", "UName = ?", {name});
        return reply.body["rows"].empty() ? 0 : reply.body["rows"][0][0].get<long long>();
    }
    TestServer server;
    ApiClient admin{server};
};

// A user added through the API has no password until an Admin sets one; then they log in.
TEST_F(ServerPasswords, AnAdminSetsANewUsersPassword) {
    const long long added = admin.add("Users", {{"UName", "newbie"}, {"URole", "User"}});
    ASSERT_GT(added, 0);
    EXPECT_TRUE(server.login("newbie", "first-pw").empty());
    auto set = admin.post("/root/password", {{"ID", added}, {"UPass", md5Hex("first-pw")}});
    EXPECT_EQ(set.status, 200) << set.raw;
    EXPECT_FALSE(server.login("newbie", "first-pw").empty());
    EXPECT_EQ(admin.post("/root/password", {{"ID", 99999}, {"UPass", md5Hex("x")}}).status, 404);
    EXPECT_EQ(admin.post("/root/password", {{"ID", added}, {"UPass", "not a digest"}}).status, 400);
    const json row = rowObjects(admin.query("Users", "ID = ?", {added}).body)[0];
    EXPECT_TRUE(!row.contains("UPass") || row["UPass"].is_null() || row["UPass"] == "")
        << "the password never goes through the Users table: " << row.dump();
}

// Any user changes their own password with the old one, and nobody else's.
TEST_F(ServerPasswords, AUserChangesOnlyTheirOwnPasswordAndNeedsTheOldOne) {
    ApiClient rita(server, server.login("rita", "rita-pw"));
    const long long ritaId = idOf("rita");
    const struct {
        json body;
        int status;
    } cases[] = {
        {{{"ID", ritaId}, {"UPass", md5Hex("new-pw")}}, 400}, // no old password
        {{{"ID", ritaId}, {"UPass", md5Hex("new-pw")}, {"OldPass", md5Hex("wrong")}},
         403}, // a wrong one
        {{{"ID", idOf("ulla")}, {"UPass", md5Hex("x")}, {"OldPass", md5Hex("rita-pw")}},
         403}, // another user
        {{{"ID", ritaId}, {"UPass", md5Hex("new-pw")}, {"OldPass", md5Hex("rita-pw")}}, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rita.post("/root/password", c.body).status, c.status) << c.body.dump();
    EXPECT_TRUE(server.login("rita", "rita-pw").empty());
    EXPECT_FALSE(server.login("rita", "new-pw").empty());
    EXPECT_FALSE(server.login("ulla", "ulla-pw").empty()) << "ulla's password is unchanged";
}

// An Admin needs no old password, but one given for the change is checked as anyone's.
TEST_F(ServerPasswords, AnOldPasswordGivenByAnAdminMustBeRight) {
    const long long adminId = idOf(server.adminName());
    const std::string old = md5Hex(server.adminPassword());
    EXPECT_EQ(admin
                  .post("/root/password",
                        {{"ID", adminId}, {"UPass", md5Hex("next")}, {"OldPass", md5Hex("wrong")}})
                  .status,
              403);
    EXPECT_EQ(admin
                  .post("/root/password",
                        {{"ID", adminId}, {"UPass", md5Hex("next")}, {"OldPass", "wrong"}})
                  .status,
              400);
    EXPECT_FALSE(server.loginAdmin().empty()) << "a refused change keeps the password";
    EXPECT_EQ(
        admin.post("/root/password", {{"ID", adminId}, {"UPass", md5Hex("next")}, {"OldPass", old}})
            .status,
        200);
    EXPECT_FALSE(server.login(server.adminName(), "next").empty());
}

} // namespace
