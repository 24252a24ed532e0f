#include "data/rest_client.h"
#include "model/digest.h"
#include "model/records.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void logIn(TRestClient& client, const TestServer& server) {
    TOrmUsers user;
    ASSERT_TRUE(client.Login(server.adminName(), md5Hex(server.adminPassword()), user)) << client.LastError();
}

// The server holds at most 200 kB of an answer at a time; a site's ports, ten times that,
// reach the client whole and in the server's order, and a read that breaks after its first
// piece is a failure the client reports, never a shorter list.
TEST(StreamedRead, ASiteLoadsWholePastTheBoundAndABrokenAnswerIsAFailure) {
    TestServer::Options options;
    options.seedScalePorts = 20'000;
    options.serveArgs = {"--max-answer", "200000", "--query-timeout", "300"};
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    TRestClient client(ServerAddress{server.host(), server.port(), false});
    logIn(client, server);

    std::vector<TOrmSite> sites;
    ASSERT_TRUE(client.RetrieveIList(sites, "SiteSTAC = ?", {SqlValue{std::string("MTC")}})) << client.LastError();
    ASSERT_EQ(sites.size(), 1u);
    const auto count = client.ExecuteList("SELECT count(*), min(ID), max(ID) FROM Port WHERE SiteID = " +
                                          std::to_string(sites[0].ID));
    ASSERT_TRUE(count) << client.LastError();
    std::vector<TOrmPort> ports;
    ASSERT_TRUE(client.RetrieveIList(ports, "SiteID = ? ORDER BY ID", {SqlValue{sites[0].ID}})) << client.LastError();
    ASSERT_EQ(static_cast<std::int64_t>(ports.size()), count->GetAsInt64(1, 0));
    EXPECT_GT(ports.size(), 15'000u);
    EXPECT_EQ(ports.front().ID, count->GetAsInt64(1, 1));
    EXPECT_EQ(ports.back().ID, count->GetAsInt64(1, 2));

    // Rows from the 3,000th on need a count over every pair of ports: the time limit
    // strikes after the first piece of the answer is out.
    ports.assign(3, TOrmPort{});
    EXPECT_FALSE(client.RetrieveIList(ports, "ID < 3000 + (CASE WHEN ID >= 3000 THEN (SELECT count(*) FROM Port p, "
                                             "Port q) ELSE 0 END) ORDER BY ID"));
    EXPECT_TRUE(ports.empty());
    EXPECT_FALSE(client.LastError().empty());
    EXPECT_TRUE(client.RetrieveIList(ports, "ID < 10")) << client.LastError();
}

} // namespace
