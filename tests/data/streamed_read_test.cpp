#include "data/rest_client.h"
#include "model/digest.h"
#include "model/records.h"
#include "tests/support/answer_cutting_proxy.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

void logIn(TRestClient& client, const TestServer& server) {
    TOrmUsers user;
    ASSERT_TRUE(client.Login(server.adminName(), md5Hex(server.adminPassword()), user))
        << client.LastError();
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
    ASSERT_TRUE(client.RetrieveIList(sites, "SiteSTAC = ?", {SqlValue{std::string("MTC")}}))
        << client.LastError();
    ASSERT_EQ(sites.size(), 1u);
    const auto count =
        client.ExecuteList("SELECT count(*), min(ID), max(ID) FROM Port WHERE SiteID = " +
                           std::to_string(sites[0].ID));
    ASSERT_TRUE(count) << client.LastError();
    std::vector<TOrmPort> ports;
    ASSERT_TRUE(client.RetrieveIList(ports, "SiteID = ? ORDER BY ID", {SqlValue{sites[0].ID}}))
        << client.LastError();
    ASSERT_EQ(static_cast<std::int64_t>(ports.size()), count->GetAsInt64(1, 0));
    EXPECT_GT(ports.size(), 15'000u);
    EXPECT_EQ(ports.front().ID, count->GetAsInt64(1, 1));
    EXPECT_EQ(ports.back().ID, count->GetAsInt64(1, 2));

    // Rows from the 3,000th on need a count over every pair of ports: the time limit
    // strikes after the first piece of the answer is out.
    ports.assign(3, TOrmPort{});
    EXPECT_FALSE(client.RetrieveIList(
        ports, "ID < 3000 + (CASE WHEN ID >= 3000 THEN (SELECT count(*) FROM Port p, "
               "Port q) ELSE 0 END) ORDER BY ID"));
    EXPECT_TRUE(ports.empty());
    EXPECT_FALSE(client.LastError().empty());
    EXPECT_TRUE(client.RetrieveIList(ports, "ID < 10")) << client.LastError();
}

// A read whose answer breaks after part of its rows has been decoded is tried again, and
// the list holds the second try's rows alone: none twice, none missing.
TEST(StreamedRead, AnAnswerBrokenMidwayIsReadAgainWhole) {
    TestServer::Options options;
    options.seedScalePorts = 5'000;
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    AnswerCuttingProxy proxy(server.host(), server.port());
    TRestClient direct(ServerAddress{server.host(), server.port(), false});
    TRestClient client(ServerAddress{"127.0.0.1", proxy.port(), false});
    logIn(direct, server);
    logIn(client, server);

    const std::string where = "ID > 0 ORDER BY ID";
    std::vector<TOrmPort> expected;
    ASSERT_TRUE(direct.RetrieveIList(expected, where)) << direct.LastError();
    ASSERT_GT(expected.size(), 4'000u);

    proxy.cutAnswersOf("POST /root/Port/query ", 1, 400'000);
    std::vector<TOrmPort> ports;
    ASSERT_TRUE(client.RetrieveIList(ports, where)) << client.LastError();
    EXPECT_EQ(proxy.answersCut(), 1);
    ASSERT_EQ(ports.size(), expected.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        ASSERT_EQ(ports[i].ID, expected[i].ID) << i;
        ASSERT_EQ(ports[i].Rack, expected[i].Rack) << i;
    }
}

} // namespace
