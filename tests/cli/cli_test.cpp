#include "check/site_check.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "tests/cli/cli_process.h"
#include "tests/support/server_suite.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

struct IgnoringSink : MessageSink {
    void showMessage(std::string_view) override {}
};

class CliTest : public DemoServerTest {
protected:
    static std::map<std::string, std::string> loginEnvironment() {
        return {{"TESSARY_SERVER", server().host() + ":" + std::to_string(server().port())},
                {"TESSARY_USER", "reader"},
                {"TESSARY_PASSWORD", "reader-secret"}};
    }

    static CliRun run(const std::vector<std::string>& args) {
        return RunTessaryCli(args, loginEnvironment());
    }

    // The copy text of a site as the client's cache loads it, without the program.
    static std::string copyTextOf(TID siteId) {
        ClientConnection connection;
        EXPECT_TRUE(connection.Connect(address()));
        TOrmUsers user;
        EXPECT_TRUE(connection.Client()->Login("reader", md5Hex("reader-secret"), user));
        IgnoringSink sink;
        TSiteData cache(user.ID, siteId, connection.ForCache(), sink);
        EXPECT_TRUE(cache.Reload());
        return SiteCheckCopyText(RunSiteCheck(cache));
    }

    static TID addSite(const std::string& stac) {
        TOrmSite site;
        site.SiteSTAC = stac;
        return admin()->Add(site);
    }
};

void expectOneLineFailure(const CliRun& result, const std::string& part) {
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("tessary-cli: ")) << result.err;
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_NE(result.err.find(part), std::string::npos) << result.err;
}

TEST_F(CliTest, Check_DemoSitePrintsTheCopyTextAndExitsOne) {
    const CliRun result = run({"check", "CHB"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, copyTextOf(1));
    EXPECT_NE(result.out.find("Patches across rows  (Warnings = 2)\r\n"), std::string::npos);

    // The same site by its ID, with the address and user as options.
    CliRun byId =
        RunTessaryCli({"--server", server().host() + ":" + std::to_string(server().port()),
                       "--user=reader", "check", "id:1"},
                      {{"TESSARY_PASSWORD", "reader-secret"}});
    EXPECT_EQ(byId.status, 1) << byId.err;
    EXPECT_EQ(byId.out, result.out);
}

TEST_F(CliTest, Check_SiteWithoutFaultsExitsZero) {
    const TID site = addSite("CLEANCLI");
    ASSERT_GT(site, 0);
    const CliRun result = run({"check", "CLEANCLI"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, copyTextOf(site));
    EXPECT_TRUE(result.out.starts_with("OSP`s\r\n   Port count mismatch  (Errors = 0)\r\n"));
}

TEST_F(CliTest, Check_PasswordFromTheFirstLineOfInput) {
    auto environment = loginEnvironment();
    environment.erase("TESSARY_PASSWORD");
    const CliRun result = RunTessaryCli({"check", "CHB"}, environment, "reader-secret\nnot read\n");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, copyTextOf(1));
}

TEST_F(CliTest, Failures_ExitTwoWithOneLineOnStandardError) {
    ASSERT_GT(addSite("TWINCLI"), 0);
    ASSERT_GT(addSite("TWINCLI"), 0);
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> environmentChanges; // an empty value removes it
        std::string messagePart;
    };
    const std::string closed = "127.0.0.1:" + std::to_string(closedPort());
    std::vector<Case> cases = {
        {{"check", "NOSUCH"}, {}, "unknown site 'NOSUCH'"},
        {{"check", "chb"}, {}, "unknown site 'chb'"}, // the STAC is matched exactly
        {{"check", "id:999999"}, {}, "unknown site 'id:999999'"},
        {{"check", "id:0"}, {}, "does not name a site"},
        {{"check", "TWINCLI"}, {}, "ambiguous site 'TWINCLI'"},
        {{"check", "CHB"}, {{"TESSARY_PASSWORD", "wrong"}}, "login refused for user 'reader'"},
        {{"check", "CHB"}, {{"TESSARY_USER", "nobody"}}, "login refused for user 'nobody'"},
        {{"check", "CHB"}, {{"TESSARY_USER", ""}}, "no user name"},
        {{"check", "CHB"},
         {{"TESSARY_SERVER", closed}},
         "the records server at " + closed + " does not answer or refused the connection"},
        {{"--server", "ftp://x", "check", "CHB"}, {}, "is not HOST[:PORT]"},
        {{"check"}, {}, "check: missing SITE"},
        {{"check", "CHB", "more"}, {}, "unexpected argument 'more'"},
        {{"check", "CHB", "--bogus"}, {}, "unknown option '--bogus'"},
        {{"check", "--user", "x", "CHB"}, {}, "'--user' goes before the command"},
        {{"nosuchcommand"}, {}, "unknown command 'nosuchcommand'"},
        {{}, {}, "no command given"},
        {{"--verbose", "check"}, {}, "unknown option '--verbose'"},
    };
    // A certificate file that cannot be read makes no client at all: a missing file, a
    // folder, a file that holds no certificate.
    const std::string notPem = ::testing::TempDir() + "tessary-cli-not-pem.txt";
    { std::ofstream(notPem) << "not a certificate\n"; }
    const std::string tlsServer =
        "https://" + server().host() + ":" + std::to_string(server().port());
    for (const std::string& caFile :
         {::testing::TempDir() + "no-such-ca.pem", ::testing::TempDir(), notPem})
        cases.push_back({{"--server", tlsServer, "check", "CHB"},
                         {{"TESSARY_CA_FILE", caFile}},
                         "cannot connect to the records server at " + tlsServer +
                             ": cannot read the certificates of TESSARY_CA_FILE"});
    for (const Case& test : cases) {
        auto environment = loginEnvironment();
        for (const auto& [name, value] : test.environmentChanges) {
            if (value.empty())
                environment.erase(name);
            else
                environment[name] = value;
        }
        const CliRun result = RunTessaryCli(test.args, environment);
        SCOPED_TRACE(test.messagePart);
        expectOneLineFailure(result, test.messagePart);
    }
}

TEST_F(CliTest, Help_ListsTheCommandsAndExitsZeroWithoutLoggingIn) {
    // No server, no user: help needs neither.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"help"}, {"-h"}}) {
        const CliRun result = RunTessaryCli(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out.starts_with(
            "usage: tessary-cli [--server ADDR] [--user NAME] COMMAND ARGS...\n"));
        EXPECT_NE(result.out.find("\n  check SITE\n"), std::string::npos);
        EXPECT_EQ(result.err, "");
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "--help"}, {"help", "check"}, {"--help", "check"}}) {
        const CliRun result = RunTessaryCli(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out.starts_with(
            "usage: tessary-cli [--server ADDR] [--user NAME] check SITE\n"));
        EXPECT_NE(result.out.find("Exit status"), std::string::npos);
    }
}

TEST_F(CliTest, UnwritableStandardOutputIsAFailure) {
    // /dev/full takes no bytes: a text that never reaches its reader is no success.
    const CliRun result = RunTessaryCli({"check", "CHB"}, loginEnvironment(), {}, "/dev/full");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot write to standard output"), std::string::npos) << result.err;
}

} // namespace
