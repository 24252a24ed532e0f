#include "data/rest_client.h"
#include "model/digest.h"
#include "model/records.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>

namespace {

// The client sets passwords through the server's own call: an Admin a new user's, a user
// their own with the old one; a refusal says why.
TEST(ClientPasswords, AnAdminSetsOneAndAUserChangesTheirOwn) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addUser("rita", "rita-pw", "Reader"));
    const ServerAddress address{server.host(), server.port(), false};
    TRestClient admin(address);
    TOrmUsers adminUser;
    ASSERT_TRUE(admin.Login(server.adminName(), md5Hex(server.adminPassword()), adminUser))
        << admin.LastError();
    TOrmUsers added;
    added.UName = "newbie";
    added.URole = "User";
    const TID newbie = admin.Add(added);
    ASSERT_GT(newbie, 0) << admin.LastError();
    ASSERT_TRUE(admin.SetPassword(newbie, md5Hex("first-pw"))) << admin.LastError();

    TRestClient user(address);
    TOrmUsers newbieUser;
    ASSERT_TRUE(user.Login("newbie", md5Hex("first-pw"), newbieUser)) << user.LastError();
    EXPECT_FALSE(user.SetPassword(newbie, md5Hex("second-pw"), md5Hex("wrong")));
    EXPECT_NE(user.LastError().find("old password"), std::string::npos) << user.LastError();
    EXPECT_FALSE(user.SetPassword(adminUser.ID, md5Hex("mine-now"), md5Hex("first-pw")));
    EXPECT_EQ(user.LastStatus(), 403);
    EXPECT_TRUE(user.SetPassword(newbie, md5Hex("second-pw"), md5Hex("first-pw")))
        << user.LastError();
    TRestClient again(address);
    EXPECT_TRUE(again.Login("newbie", md5Hex("second-pw"), newbieUser)) << again.LastError();
}

} // namespace
