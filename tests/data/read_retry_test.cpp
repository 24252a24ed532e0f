#include "data/rest_client.h"
#include "model/digest.h"
#include "model/records.h"
#include "tests/support/server_process.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

void logIn(TRestClient& client, const TestServer& server) {
    TOrmUsers user;
    ASSERT_TRUE(client.Login(server.adminName(), md5Hex(server.adminPassword()), user))
        << client.LastError();
}

// Records the waits it is told of, and waits as asked.
struct WaitLog : ReadWaitListener {
    std::vector<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> waits;
    int over = 0;
    void waitBeforeRetry(std::chrono::milliseconds waited,
                         std::chrono::milliseconds pause) override {
        waits.emplace_back(waited, pause);
        std::this_thread::sleep_for(pause);
    }
    void retriesOver() override { ++over; }
};

// With its one reader busy past the server's short wait, a read is answered 503; the client
// tries again as Retry-After says and gets the rows, instead of showing an empty list. A
// window listening is told of every wait, so that it can say the client is waiting.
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
            busy.ExecuteList("SELECT count(*) FROM Site a, Site b, Site c, Site d, Site e")
                .has_value();
        return answered ? std::string("answered") : busy.LastError();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WaitLog log;
    reader.SetReadWaitListener(&log);
    std::vector<TOrmSite> listed;
    EXPECT_TRUE(reader.RetrieveIList(listed, "SiteSTAC = ?", {SqlValue{std::string("RTRY7")}}))
        << reader.LastError();
    EXPECT_EQ(listed.size(), 1u);
    const std::string outcome = slow.get();
    EXPECT_NE(outcome.find("time limit"), std::string::npos) << outcome;

    ASSERT_FALSE(log.waits.empty());
    EXPECT_EQ(log.waits.front().first.count(), 0);
    for (std::size_t i = 1; i < log.waits.size(); ++i)
        EXPECT_EQ(log.waits[i].first, log.waits[i - 1].first + log.waits[i - 1].second);
    EXPECT_EQ(log.over, 1);
    // A read answered at once tells nothing.
    EXPECT_TRUE(reader.RetrieveIList(listed, "SiteSTAC = ?", {SqlValue{std::string("RTRY8")}}));
    EXPECT_EQ(log.over, 1);
    reader.SetReadWaitListener(nullptr);
}

} // namespace
