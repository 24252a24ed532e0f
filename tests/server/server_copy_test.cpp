#include "tests/server/api_client.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The demo file moved to PostgreSQL answers every table as the file did, logins included,
// and an ID handed out by the file (even one since deleted) is never handed out again.
TEST(ServerCopy, AnSqliteFileMovesToPostgresWithItsIdsAndPasswords) {
    if (!TestServer::onPostgres())
        GTEST_SKIP() << "copies into the PostgreSQL cluster";
    TestServer::Options targetOptions;
    targetOptions.start = false;
    TestServer target(targetOptions);
    ASSERT_TRUE(target.ok()) << target.error();
    ASSERT_TRUE(
        target.writeDirect("DELETE FROM _credentials; DELETE FROM Users; DELETE FROM _journal"))
        << target.error();

    const std::string file = target.folder() + "/source.db";
    ASSERT_EQ(target.runCommand({"init", "--db", file}), 0);
    ASSERT_EQ(
        target.runCommand({"user", "add", "ann", "--role", "Admin", "--db", file}, "ann-secret\n"),
        0);
    ASSERT_EQ(target.runCommand({"seed", "--demo", "--db", file}), 0);
    TestServer::Options sourceOptions;
    sourceOptions.sharedDatabase = file;
    TestServer source(sourceOptions);
    ASSERT_TRUE(source.ok()) << source.error();
    ApiClient before(source, source.login("ann", "ann-secret"));
    const long long dropped = before.add("Site", {{"SiteSTAC", "GONE"}});
    ASSERT_EQ(before.del("/root/Site/" + std::to_string(dropped)).status, 200);
    const json everything{{"since", 0}, {"limit", 100'000}};
    const auto journal = before.post("/root/changes", everything);
    ASSERT_EQ(journal.status, 200) << journal.raw.substr(0, 300);
    ASSERT_TRUE(source.stop()) << source.error();

    std::string output;
    ASSERT_EQ(target.runCommand({"copy", "--from", file, "--to", target.dbPath()}, {}, &output), 0)
        << output;
    ASSERT_EQ(target.runCommand({"copy", "--from", file, "--to", target.dbPath()}, {}, &output), 1)
        << "a second copy into the same database must be refused: " << output;
    ASSERT_TRUE(target.start()) << target.error();
    ASSERT_TRUE(source.start()) << source.error();
    ApiClient sqlite(source, source.login("ann", "ann-secret"));
    const std::string token = target.login("ann", "ann-secret");
    ASSERT_FALSE(token.empty()) << "the copied password does not log in";
    ApiClient postgres(target, token);
    for (const char* table : {"Site", "Traffic", "Node", "Port", "Slacks"}) {
        auto expected = sqlite.query(table, "ORDER BY ID");
        auto copied = postgres.query(table, "ORDER BY ID");
        ASSERT_EQ(copied.status, 200) << copied.raw;
        EXPECT_EQ(copied.body, expected.body) << table;
    }
    // The journal comes along with its seq numbers (the logins since wrote more on both), and
    // numbering goes on past them.
    const long long copiedSeq = journal.body["seq"];
    auto carried = postgres.post("/root/changes", everything);
    ASSERT_EQ(carried.status, 200) << carried.raw.substr(0, 300);
    json upToCopy = json::array();
    for (const auto& change : carried.body["changes"])
        if (change["seq"].get<long long>() <= copiedSeq)
            upToCopy.push_back(change);
    EXPECT_EQ(upToCopy, journal.body["changes"]);
    EXPECT_EQ(carried.body["first"], journal.body["first"]);
    const long long added = postgres.add("Site", {{"SiteSTAC", "NEW"}});
    EXPECT_GT(added, dropped);
    const auto next = postgres.post("/root/changes", {{"since", copiedSeq}, {"siteId", added}});
    ASSERT_EQ(next.body["changes"].size(), 1u) << next.raw;
    EXPECT_GT(next.body["changes"][0]["seq"].get<long long>(), copiedSeq);
}

} // namespace
