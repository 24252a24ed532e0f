#include "tests/server/api_client.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Two instances behind a load balancer: each answers the other's sessions and reads the
// other's writes, and a user deleted through one is logged out of both.
TEST(ServerInstances, TwoInstancesOnOneDatabaseShareSessionsAndRecords) {
    if (!TestServer::onPostgres())
        GTEST_SKIP()
            << "sessions live in one SQLite server's memory; instances share them on PostgreSQL";
    TestServer first;
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(first.addUser("carl", "carl-secret", "User"));
    TestServer::Options options;
    options.sharedDatabase = first.dbPath();
    TestServer second(options);
    ASSERT_TRUE(second.ok()) << second.error();

    const std::string token = first.loginAdmin();
    ASSERT_FALSE(token.empty());
    ApiClient viaFirst(first, token);
    ApiClient viaSecond(second, token);
    const long long site = viaSecond.add("Site", {{"SiteSTAC", "TWO"}});
    ASSERT_GT(site, 0);
    auto seen = viaFirst.query("Site", "ID = ?", json::array({site}));
    ASSERT_EQ(seen.status, 200) << seen.raw;
    EXPECT_EQ(seen.body["rows"].size(), 1u);
    auto batch = viaFirst.post("/root/batch",
                               {{"ops", json::array({{{"op", "update"},
                                                      {"table", "Site"},
                                                      {"id", site},
                                                      {"values", {{"SiteName", "Both"}}}}})}});
    ASSERT_EQ(batch.status, 200) << batch.raw;
    auto read = viaSecond.select("SELECT SiteName FROM Site WHERE ID = " + std::to_string(site));
    ASSERT_EQ(read.status, 200) << read.raw;
    EXPECT_EQ(read.body["rows"], json::parse(R"([["Both"]])"));

    // Deleted through one instance, the user's session ends on both.
    const std::string carl = second.login("carl", "carl-secret");
    ASSERT_FALSE(carl.empty());
    ApiClient carlOnFirst(first, carl);
    ASSERT_EQ(carlOnFirst.query("Site", "").status, 200);
    auto users = viaSecond.query("Users", "UName = 'carl'");
    ASSERT_EQ(users.body["rows"].size(), 1u);
    const long long carlId = users.body["rows"][0][0].get<long long>();
    ASSERT_EQ(viaSecond.del("/root/Users/" + std::to_string(carlId)).status, 200);
    EXPECT_EQ(carlOnFirst.query("Site", "").status, 401);
    EXPECT_EQ(ApiClient(second, carl).query("Site", "").status, 401);

    // A logout through one instance ends the session on the other.
    ASSERT_EQ(viaSecond.post("/root/logout", json::object()).status, 200);
    EXPECT_EQ(viaFirst.query("Site", "").status, 401);
}

} // namespace
