#include "model/digest.h"
#include "server/commands/serve_command.h"
#include "server/sqlite/schema_migrations.h"
#include "server/sqlite/sqlite_db.h"
#include "tests/server/api_client.h"
#include "tests/support/server_suite.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

TestServer::Options notServing() {
    TestServer::Options options;
    options.start = false;
    return options;
}

std::string scalar(sqlite3* db, const std::string& sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.columnText(0) : std::string();
}

TEST(ServerCommands, EveryCommandExplainsItself) {
    TestServer server(notServing());
    ASSERT_TRUE(server.ok()) << server.error();
    for (const std::string command : {"init", "user", "passwd", "seed", "serve"}) {
        std::string output;
        EXPECT_EQ(server.runCommand({command, "--help"}, {}, &output), 0) << command;
        EXPECT_EQ(output.rfind("usage: tessary-server " + command, 0), 0u) << output;
    }
    std::string output;
    EXPECT_EQ(server.runCommand({"frobnicate"}, {}, &output), 2);
    EXPECT_EQ(server.runCommand({"serve", "--port", "http"}, {}, &output), 2);
}

mode_t fileMode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(ServerCommands, DatabaseFilesAreTheOwnersAlone) {
    TESSARY_SQLITE_ONLY();
    TestServer server(notServing());
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string fresh = server.folder() + "/fresh.db";
    const mode_t previous = ::umask(022);
    const int status = server.runCommand({"init", "--db", fresh});
    ::umask(previous);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(fileMode(fresh), 0600u);
    {
        DbHandle db = openDatabase(fresh, SQLITE_OPEN_READWRITE);
        execSql(db.get(), "PRAGMA journal_mode = WAL; INSERT INTO Site (SiteSTAC) VALUES ('X')");
        EXPECT_EQ(fileMode(fresh + "-wal"), 0600u);
        EXPECT_EQ(fileMode(fresh + "-shm"), 0600u);
    }
    // A file left readable by an older version is closed up by the next init.
    ASSERT_EQ(::chmod(fresh.c_str(), 0644), 0);
    ASSERT_EQ(server.runCommand({"init", "--db", fresh}), 0);
    EXPECT_EQ(fileMode(fresh), 0600u);
}

TEST(ServerCommands, InitCreatesTheSchemaOnceAndKeepsItsData) {
    TESSARY_SQLITE_ONLY();
    TestServer server(notServing());
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(server.runCommand({"init"}), 0) << "a second init is harmless";
    DbHandle db = openDatabase(server.dbPath(), SQLITE_OPEN_READWRITE);
    EXPECT_EQ(scalar(db.get(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM _schema_version"),
              std::to_string(latestSchemaVersion()));
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM Users"), "1") << "init keeps the accounts";
    EXPECT_NO_THROW(checkSchema(db.get()));
    EXPECT_EQ(
        scalar(db.get(), "SELECT type FROM pragma_table_info('Port') WHERE name = 'Distance'"),
        "REAL");
    EXPECT_EQ(
        scalar(db.get(), "SELECT dflt_value FROM pragma_table_info('Port') WHERE name = 'Rack'"),
        "''");
    std::set<std::string> indexes;
    Statement names(db.get(), "SELECT m.tbl_name, group_concat(i.name, ',') FROM sqlite_master m, "
                              "pragma_index_info(m.name) i "
                              "WHERE m.type = 'index' AND m.sql IS NOT NULL GROUP BY m.name");
    while (names.step())
        indexes.insert(names.columnText(0) + "(" + names.columnText(1) + ")");
    EXPECT_EQ(indexes, (std::set<std::string>{"Port(SiteID,NodeID,SubShelf,PortNo)", "Port(NodeID)",
                                              "Port(Rack)", "Node(SiteID)", "Traffic(SiteID)",
                                              "Users(UName)", "_batch_outcomes(CreatedOn)",
                                              "_journal(SiteID,Seq)", "_journal(RecordID)",
                                              "_journal(UserID,BatchID)"}));
    // The password is kept apart from the Users table, salted and hashed.
    EXPECT_EQ(scalar(db.get(), "SELECT UPass FROM Users"), "");
    EXPECT_EQ(scalar(db.get(), "SELECT length(Hash) FROM _credentials"), "32");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM _credentials WHERE instr(Hash, '" +
                                   md5Hex(server.adminPassword()) + "') > 0"),
              "0");
}

TEST(ServerCommands, ServeAndInitRefuseDatabasesTheyDoNotKnow) {
    TESSARY_SQLITE_ONLY();
    TestServer server(notServing());
    ASSERT_TRUE(server.ok()) << server.error();
    std::string output;
    EXPECT_EQ(server.runCommand({"serve", "--db", server.folder() + "/missing.db", "--port", "0"},
                                {}, &output),
              1)
        << output;
    {
        DbHandle empty =
            openDatabase(server.folder() + "/empty.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    }
    EXPECT_EQ(server.runCommand({"serve", "--db", server.folder() + "/empty.db", "--port", "0"}, {},
                                &output),
              1);
    EXPECT_NE(output.find("run init"), std::string::npos) << output;
    {
        DbHandle db = openDatabase(server.dbPath(), SQLITE_OPEN_READWRITE);
        execSql(db.get(), "INSERT INTO _schema_version (Version, AppliedOn) VALUES (99, 'later')");
    }
    EXPECT_EQ(server.runCommand({"init"}, {}, &output), 1);
    EXPECT_NE(output.find("newer"), std::string::npos) << output;
    EXPECT_FALSE(server.start());
}

TEST(ServerCommands, UserAddChecksItsInput) {
    TestServer server(notServing());
    ASSERT_TRUE(server.ok()) << server.error();
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
    };
    const std::vector<Case> cases{
        {{"user", "add", "eve", "--role", "Admin"}, "pw\n", 0},
        {{"user", "add", "eve", "--role", "Admin"}, "pw\n", 1}, // name taken
        {{"user", "add", "fay", "--role", "admin"}, "pw\n", 2}, // roles are exact
        {{"user", "add", "fay"}, "pw\n", 2},                    // role missing
        {{"user", "add", "fay", "pw", "--role", "User"},
         "pw\n",
         2},                                               // no password on the command line
        {{"user", "add", "fay", "--role", "User"}, "", 1}, // no password at all
        {{"passwd", "nobody"}, "pw\n", 1},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(server.runCommand(c.args, c.input, &output), c.status)
            << c.args[2] << ": " << output;
    }
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_FALSE(server.login("eve", "pw").empty());
    EXPECT_TRUE(server.login("fay", "pw").empty());
}

TEST(ServerCommands, SeedFillsOnlyAnEmptyDatabase) {
    TestServer server(notServing());
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.seedDemo()) << server.error();
    EXPECT_FALSE(server.seedScale(500)) << "a second seed is refused";
    std::string output;
    EXPECT_EQ(server.runCommand({"seed"}, {}, &output), 2);
    EXPECT_EQ(server.runCommand({"seed", "--demo", "--scale", "5"}, {}, &output), 2);
    ASSERT_TRUE(server.start()) << server.error();
    ApiClient api(server, server.loginAdmin());
    auto sites = api.query("Site", "");
    ASSERT_EQ(sites.status, 200);
    EXPECT_FALSE(sites.body["rows"].empty());
    // The refused scale seed added nothing to the demo records.
    auto linked = api.select(
        "SELECT count(*) FROM Port p LEFT JOIN Node n ON n.ID = p.NodeID WHERE n.ID IS NULL");
    EXPECT_EQ(linked.body["rows"][0][0], 0) << "every seeded port has its node";
}

TEST(ServerCommands, ServeStopsCleanlyOnSigintAndSigterm) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(server.host(), "127.0.0.1");
    EXPECT_TRUE(server.stop(SIGINT)) << server.error();
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_TRUE(server.stop(SIGTERM)) << server.error();
}

TEST(ServerCommands, WarnsWhenServingPlainHttpBeyondTheLoopback) {
    const struct {
        const char* listen;
        bool tls;
        bool warns;
    } cases[] = {
        {"127.0.0.1", false, false}, {"127.8.0.1", false, false},      {"::1", false, false},
        {"localhost", false, false}, {"0.0.0.0", false, true},         {"::", false, true},
        {"10.1.2.3", false, true},   {"records.example", false, true}, {"0.0.0.0", true, false},
    };
    for (const auto& c : cases) {
        ServeOptions options;
        options.listenAddress = c.listen;
        if (c.tls) {
            options.tlsCert = "cert.pem";
            options.tlsKey = "key.pem";
        }
        const std::string warning = plainNetworkWarning(options);
        EXPECT_EQ(!warning.empty(), c.warns) << c.listen << " " << warning;
    }
}

TEST(ServerCommands, ServesTlsWithACertificate) {
    TestServer::Options options;
    options.start = false;
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string key = server.folder() + "/key.pem";
    const std::string cert = server.folder() + "/cert.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " + key +
        " -out " + cert + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "no openssl command to make a certificate";
    TestServer::Options tls;
    tls.serveArgs = {"--tls-cert", cert, "--tls-key", key};
    TestServer secure(tls);
    ASSERT_TRUE(secure.ok()) << secure.error();
    httplib::SSLClient client(secure.host(), secure.port());
    client.enable_server_certificate_verification(false);
    nlohmann::json login{{"UName", secure.adminName()}, {"UPass", md5Hex(secure.adminPassword())}};
    auto reply = client.Post("/root/auth", login.dump(), "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_TRUE(secure.login(secure.adminName(), secure.adminPassword()).empty())
        << "no plain HTTP on a TLS port";
}

} // namespace
