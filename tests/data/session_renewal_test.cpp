#include "data/rest_client.h"
#include "model/digest.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A server restarted under a logged-in client: the client reaches it again on the same
// port, but the server has forgotten every session, so each request is answered 401.
class SessionRenewalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        TOrmUsers user;
        ASSERT_TRUE(client.Login(server.adminName(), md5Hex(server.adminPassword()), user))
            << client.LastError();
        client.SetSessionRenewal([this] {
            ++renewals;
            TOrmUsers renewed;
            return answerRenewal &&
                   client.Login(server.adminName(), md5Hex(renewalPassword), renewed);
        });
    }

    void restartServer() { ASSERT_TRUE(server.restartOnSamePort()) << server.error(); }

    // The sites with this STAC, as another client sees them.
    std::size_t sitesNamed(const std::string& stac) {
        TRestClient probe({server.host(), server.port()});
        TOrmUsers user;
        EXPECT_TRUE(probe.Login(server.adminName(), md5Hex(server.adminPassword()), user));
        std::vector<TOrmSite> sites;
        EXPECT_TRUE(probe.RetrieveIList(sites, "SiteSTAC = ?", {SqlValue{stac}}))
            << probe.LastError();
        return sites.size();
    }

    TestServer server;
    TRestClient client{ServerAddress{server.host(), server.port()}};
    int renewals = 0;
    bool answerRenewal = true;
    std::string renewalPassword = server.adminPassword();
};

TEST_F(SessionRenewalTest, ARefusedReadIsRepeatedOnceTheSessionIsRenewed) {
    TOrmSite site;
    site.SiteSTAC = "RNW1";
    ASSERT_GT(client.Add(site), 0) << client.LastError();
    restartServer();

    std::vector<TOrmSite> sites;
    EXPECT_TRUE(client.RetrieveIList(sites, "SiteSTAC = ?", {SqlValue{std::string("RNW1")}}))
        << client.LastError();
    EXPECT_EQ(sites.size(), 1u);
    EXPECT_EQ(renewals, 1);
    EXPECT_TRUE(client.LoggedIn());
    EXPECT_EQ(client.LastStatus(), 200);

    // The renewed session serves what follows without asking again.
    EXPECT_TRUE(client.ExecuteList("SELECT COUNT(*) FROM Site").has_value()) << client.LastError();
    EXPECT_EQ(renewals, 1);
}

// A 401 comes before the server runs anything, so a write sent again after the renewal is
// applied exactly once: a single add, and a batch.
TEST_F(SessionRenewalTest, ARefusedWriteIsAppliedOnceAfterTheRenewal) {
    restartServer();
    TOrmSite single;
    single.SiteSTAC = "RNW2";
    EXPECT_GT(client.Add(single), 0) << client.LastError();
    EXPECT_EQ(renewals, 1);
    EXPECT_EQ(sitesNamed("RNW2"), 1u);

    restartServer();
    TRestBatch batch("Site");
    TOrmSite first, second;
    first.SiteSTAC = "RNW3";
    second.SiteSTAC = "RNW3";
    batch.Add(first);
    batch.Add(second);
    std::vector<TID> ids;
    EXPECT_EQ(client.BatchSend(batch, nullptr, &ids), 200) << client.LastError();
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(renewals, 2);
    EXPECT_EQ(sitesNamed("RNW3"), 2u);
}

// A user who gives up, or whose new login fails, leaves the request refused, with the
// refusal's own status and text; the client then has no session and asks nothing more.
TEST_F(SessionRenewalTest, AFailedRenewalLeavesTheRequestRefused) {
    struct Case {
        const char* what;
        bool answer;
        std::string password;
    };
    const Case cases[] = {{"cancelled", false, server.adminPassword()},
                          {"wrong password", true, "not-it"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOrmUsers user;
        ASSERT_TRUE(client.Login(server.adminName(), md5Hex(server.adminPassword()), user));
        restartServer();
        renewals = 0;
        answerRenewal = c.answer;
        renewalPassword = c.password;

        std::vector<TOrmSite> sites;
        EXPECT_FALSE(client.RetrieveIList(sites, ""));
        EXPECT_EQ(client.LastStatus(), 401);
        EXPECT_NE(client.LastError().find("session"), std::string::npos) << client.LastError();
        EXPECT_FALSE(client.LoggedIn());
        TOrmSite site;
        site.SiteSTAC = "RNW4";
        EXPECT_EQ(client.Add(site), 0);
        EXPECT_EQ(renewals, 1);
    }
    EXPECT_EQ(sitesNamed("RNW4"), 0u);
}

// Ending a session the server has already forgotten needs no new one.
TEST_F(SessionRenewalTest, LogoutAfterARestartAsksNothing) {
    restartServer();
    client.Logout();
    EXPECT_EQ(renewals, 0);
    EXPECT_FALSE(client.LoggedIn());
}

} // namespace
