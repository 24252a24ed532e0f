#include "data/rest_client.h"
#include "model/digest.h"
#include "model/records.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

void logIn(TRestClient& client, const TestServer& server) {
    TOrmUsers user;
    ASSERT_TRUE(client.Login(server.adminName(), md5Hex(server.adminPassword()), user)) << client.LastError();
}

// With its one reader busy past the server's short wait, a read is answered 503; the client
// tries again as Retry-After says and gets the rows, instead of showing an empty list.
TEST(ReadRetry, ABusyServerIsAskedAgainUntilItAnswers) {
    TestServer::Options options;
    options.serveArgs = {"--readers", "1", "--reader-wait", "50", "--query-timeout", "1500"};
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    const ServerAddress address{server.host(), server.port(), false};
    TRestClient busy(address);
    TRestClient reader(address);
    logIn(busy, server);
    logIn(reader, server);
    for (int i = 0; i < 60; ++i) {
        TOrmSite site;
        site.SiteSTAC = "RTRY" + std::to_string(i);
        ASSERT_GT(busy.Add(site), 0) << busy.LastError();
    }

    // Runs into the time limit after 1.5 s, holding the only reader until then.
    auto slow = std::async(std::launch::async, [&busy] {
        const bool answered =
            busy.ExecuteList("SELECT count(*) FROM Site a, Site b, Site c, Site d, Site e").has_value();
        return answered ? std::string("answered") : busy.LastError();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<TOrmSite> listed;
    EXPECT_TRUE(reader.RetrieveIList(listed, "SiteSTAC = ?", {SqlValue{std::string("RTRY7")}})) << reader.LastError();
    EXPECT_EQ(listed.size(), 1u);
    const std::string outcome = slow.get();
    EXPECT_NE(outcome.find("time limit"), std::string::npos) << outcome;
}

} // namespace
