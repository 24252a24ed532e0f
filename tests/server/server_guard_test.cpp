#include "model/digest.h"
#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class ServerGuard : public ::testing::Test {
protected:
    static TestServer::Options options() {
        TestServer::Options o;
        o.serveArgs = {"--query-timeout", "300"};
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        ASSERT_TRUE(server.addUser("bob", "bob-secret", "User"));
        ASSERT_TRUE(server.addNumberedRecords(1)) << server.error();
        admin.setToken(server.loginAdmin());
        user.setToken(server.login("bob", "bob-secret"));
        ASSERT_FALSE(admin.token().empty());
        ASSERT_FALSE(user.token().empty());
        for (int i = 0; i < 60; ++i)
            ASSERT_GT(admin.add("Port", {{"SiteID", 1}, {"PortNo", i}}), 0);
    }
    long long portCount() {
        auto reply = admin.select("SELECT count(*) FROM Port");
        return reply.status == 200 ? reply.body["rows"][0][0].get<long long>() : -1;
    }
    TestServer server{options()};
    ApiClient admin{server};
    ApiClient user{server};
};

TEST_F(ServerGuard, SelectTextsThatReachBeyondTheRecordTablesAreRefused) {
    const std::vector<std::string> refused{
        "DELETE FROM Port",
        "UPDATE Port SET Rack = 'x'",
        "INSERT INTO Site (SiteSTAC) VALUES ('X')",
        "DROP TABLE Port",
        "CREATE TABLE x (a)",
        "SELECT 1; DELETE FROM Port",
        "SELECT 1; SELECT 2",
        "PRAGMA table_info(Port)",
        "PRAGMA writable_schema = 1",
        "SELECT * FROM pragma_table_info('Port')",
        "ATTACH DATABASE '/tmp/tessary-attack.db' AS x",
        "SELECT * FROM sqlite_master",
        "SELECT * FROM sqlite_schema",
        "SELECT * FROM _credentials",
        "SELECT * FROM _schema_version",
        "SELECT * FROM sqlite_sequence",
        "SELECT load_extension('/tmp/x.so')",
        "SELECT randomblob(1000000000)",
        "BEGIN",
        "EXPLAIN SELECT * FROM Port",
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n",
        "VACUUM INTO '/tmp/tessary-copy.db'",
        "SELECT count(*) FROM Port a, Port b, Port c, Port d, Port e", // past the time limit
        "",
        "-- nothing",
    };
    for (ApiClient* caller : {&admin, &user}) {
        for (const auto& sql : refused) {
            auto reply = caller->select(sql);
            EXPECT_EQ(reply.status, 400) << sql << ": " << reply.raw;
            EXPECT_TRUE(reply.body.contains("error")) << sql;
        }
    }
    EXPECT_EQ(portCount(), 60);
    EXPECT_FALSE(server.loginAdmin().empty());
}

TEST_F(ServerGuard, WhereTextsAreCheckedLikeSelectTexts) {
    const std::vector<std::string> refused{
        "1=1; DELETE FROM Port",
        "ID IN (SELECT UserID FROM _credentials)",
        "ID IN (SELECT rootpage FROM sqlite_master)",
        "1=1 UNION SELECT 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23 FROM "
        "_credentials",
        "ID = (SELECT load_extension('x'))",
    };
    for (const auto& where : refused) {
        auto reply = admin.query("Port", where);
        EXPECT_EQ(reply.status, 400) << where << ": " << reply.raw;
    }
    EXPECT_EQ(portCount(), 60);
    // Subqueries over the record tables are fine.
    auto reply = admin.query(
        "Port", "NodeID NOT IN (SELECT ID FROM Node) AND PortNo < ? ORDER BY PortNo", {3});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["rows"].size(), 3u);
}

TEST_F(ServerGuard, PasswordsNeverLeaveTheServer) {
    const std::string digest = md5Hex("bob-secret");
    // Even an admin sending UPass through the table interface stores nothing.
    ASSERT_EQ(admin.put("/root/Users/2", {{"UPass", md5Hex("other")}, {"Notes", "n"}}).status, 200);
    long long carol =
        admin.add("Users", {{"UName", "carol"}, {"UPass", md5Hex("carol")}, {"URole", "User"}});
    ASSERT_GT(carol, 0);
    EXPECT_TRUE(server.login("carol", "carol").empty());
    EXPECT_TRUE(server.login("bob", "other").empty());
    EXPECT_FALSE(server.login("bob", "bob-secret").empty());

    const std::vector<std::pair<std::string, std::string>> reads{
        {"query", ""},
        {"select", "SELECT * FROM Users"},
        {"select", "SELECT UName, UPass FROM Users"},
        {"select", "SELECT group_concat(UPass) FROM Users"},
        {"select", "SELECT ID FROM Users WHERE length(UPass) > 0"},
        {"select", "SELECT 1 FROM Users WHERE UPass = '" + md5Hex("other") + "'"},
    };
    for (ApiClient* caller : {&admin, &user}) {
        for (const auto& [kind, text] : reads) {
            auto reply = kind == "query" ? caller->query("Users", text) : caller->select(text);
            ASSERT_EQ(reply.status, 200) << text << ": " << reply.raw;
            EXPECT_EQ(reply.raw.find(digest), std::string::npos) << text;
            EXPECT_EQ(reply.raw.find(md5Hex("other")), std::string::npos) << text;
            EXPECT_EQ(reply.raw.find(md5Hex("carol")), std::string::npos) << text;
            for (const auto& row : rowObjects(reply.body)) {
                if (row.contains("UPass")) {
                    EXPECT_TRUE(row["UPass"].is_null() || row["UPass"] == "") << text;
                }
            }
            if (text.find("length(UPass)") != std::string::npos ||
                text.find("WHERE UPass =") != std::string::npos) {
                EXPECT_TRUE(reply.body["rows"].empty()) << text;
            }
        }
    }
}

TEST_F(ServerGuard, NonAdminSeesOnlyItsOwnUsersRow) {
    for (const std::string& where :
         {std::string(""), std::string("ID > 0"), std::string("UName = 'admin'")}) {
        auto reply = user.query("Users", where);
        ASSERT_EQ(reply.status, 200) << reply.raw;
        for (const auto& row : rowObjects(reply.body))
            EXPECT_EQ(row["UName"], "bob") << where;
    }
    EXPECT_EQ(user.query("Users", "").body["rows"].size(), 1u);
    EXPECT_EQ(admin.query("Users", "").body["rows"].size(), 2u);

    auto own = user.select("SELECT UName FROM Users");
    ASSERT_EQ(own.status, 200) << own.raw;
    EXPECT_EQ(own.body["rows"], json::parse(R"([["bob"]])"));
    // Reaching past the restriction by schema name, CTE or subquery is refused or sees bob only.
    for (const char* sql : {"SELECT UName FROM main.Users",
                            "WITH Users AS (SELECT * FROM main.Users) SELECT UName FROM Users",
                            "SELECT (SELECT group_concat(UName) FROM main.Users)"}) {
        EXPECT_EQ(user.select(sql).status, 400) << sql;
    }
    auto nested = user.select("SELECT (SELECT group_concat(UName) FROM Users) FROM Port LIMIT 1");
    ASSERT_EQ(nested.status, 200) << nested.raw;
    EXPECT_EQ(nested.body["rows"], json::parse(R"([["bob"]])"));
    auto viaWhere = user.query("Port", "PortNo = (SELECT count(*) FROM Users)");
    ASSERT_EQ(viaWhere.status, 200);
    EXPECT_EQ(viaWhere.body["rows"].size(), 1u);
}

TEST_F(ServerGuard, PostgresTextsStayInsideTheReaderRole) {
    if (!TestServer::onPostgres())
        GTEST_SKIP() << "the PostgreSQL engine's own guard";
    // The reader role reads the six record tables alone, one query at a time, and never
    // changes the settings or the role it runs under.
    for (const char* sql : {
             "SELECT * FROM _credentials",
             "SELECT * FROM _sessions",
             "SELECT * FROM _reader_callers",
             "SELECT * FROM pg_authid",
             "SELECT set_config('role', current_user, true)",
             "SELECT \"set_config\"('work_mem', '1TB', true)",
             "SELECT 1; SELECT 2",
             "SELECT 1;",
             "DELETE FROM Port",
             "WITH gone AS (DELETE FROM Port RETURNING ID) SELECT * FROM gone",
             "SELECT * FROM Port FOR UPDATE",
             "SELECT E'\\'' || set_config('role', 'x', true) --'",
             "SELECT $$a$$",
             "SELECT $1",
             "SELECT pg_terminate_backend(pg_backend_pid())",
             "SELECT pg_advisory_lock(1)",
             "SELECT query_to_xml('SELECT 1', true, false, '')",
             "SELECT pg_read_file('/etc/passwd')",
             "SELECT lo_import('/etc/passwd')",
         }) {
        for (ApiClient* caller : {&admin, &user}) {
            auto reply = caller->select(sql);
            EXPECT_EQ(reply.status, 400) << sql << ": " << reply.raw;
        }
    }
    // The schema-qualified table is held to the caller's own row by row-level security.
    auto own = user.select("SELECT UName FROM public.Users ORDER BY ID");
    ASSERT_EQ(own.status, 200) << own.raw;
    EXPECT_EQ(own.body["rows"], json::parse(R"([["bob"]])"));
    EXPECT_EQ(admin.select("SELECT UName FROM public.Users").body["rows"].size(), 2u);
    // A refused text leaves the reader fit for the next one.
    auto after = user.select("SELECT count(*) AS N FROM Users");
    ASSERT_EQ(after.status, 200) << after.raw;
    EXPECT_EQ(after.body["rows"], json::parse("[[1]]"));
}

} // namespace
