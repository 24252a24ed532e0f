#include "tests/server/api_client.h"
#include "tests/support/server_suite.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using nlohmann::json;

namespace {

constexpr const char* kSlowText = "SELECT count(*) FROM Port a, Port b, Port c, Port d, Port e";

// A text of `columns` columns, each a text of `bytes` copies of the character.
std::string wideSelect(int columns, int bytes, const std::string& character = "'x'") {
    std::string sql = "SELECT ";
    for (int c = 0; c < columns; ++c)
        sql +=
            (c ? ", " : "") + ("printf('%.*c', " + std::to_string(bytes) + ", " + character + ")");
    return sql;
}

// The most memory the serve process of `server` has held, in bytes; 0 when it is not found.
long long peakMemoryOf(const TestServer& server) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string words((std::istreambuf_iterator<char>(cmdline)),
                          std::istreambuf_iterator<char>());
        if (words.find(std::string("serve") + '\0') == std::string::npos ||
            words.find(server.dbPath() + '\0') == std::string::npos)
            continue;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmHWM:"))
                return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

std::vector<int> concurrentStatuses(std::vector<ApiClient*> callers, const std::string& sql) {
    std::vector<std::future<int>> answers;
    for (ApiClient* caller : callers)
        answers.push_back(
            std::async(std::launch::async, [caller, sql] { return caller->select(sql).status; }));
    std::vector<int> statuses;
    for (auto& answer : answers)
        statuses.push_back(answer.get());
    std::sort(statuses.begin(), statuses.end());
    return statuses;
}

TEST(ServerLimits, ClientTextsBuildNoLongValuesAndNoWideRows) {
    TESSARY_SQLITE_ONLY();
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    const std::string tenMegabytes = "printf('%.*c', 5000000, 'x') || printf('%.*c', 5000000, 'y')";
    const std::string columns200 = "SELECT 1" + [] {
        std::string more;
        for (int c = 1; c < 200; ++c)
            more += ", 1";
        return more;
    }();
    const struct {
        std::string name;
        ApiAnswer answer;
        int status;
    } cases[] = {
        {"a long value", api.select("SELECT " + tenMegabytes), 400},
        {"a long value inside", api.select("SELECT length(" + tenMegabytes + ")"), 400},
        {"a long value in a WHERE text", api.query("Port", "Rack = " + tenMegabytes), 400},
        // Refused on its head: a text's body is bounded by --max-text-body (1 MiB).
        {"a long params value", api.query("Port", "Rack = ?", {std::string(9'000'000, 'x')}), 413},
        {"a long record text", api.post("/root/Port", {{"Notes", std::string(9'000'000, 'x')}}),
         400},
        {"a value within the limit", api.select("SELECT length(printf('%.*c', 8000000, 'x'))"),
         200},
        {"200 columns", api.select(columns200), 200},
        {"201 columns", api.select(columns200 + ", 1"), 400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.name << ": " << c.answer.raw.substr(0, 200);
        if (c.status != 200) {
            EXPECT_TRUE(c.answer.body.contains("error")) << c.name;
        }
    }
    // printf stops at the limit and gives NULL instead of the text.
    auto printed = api.select("SELECT printf('%.*c', 9000000, 'x')");
    ASSERT_EQ(printed.status, 200);
    EXPECT_EQ(printed.body["rows"], json::parse("[[null]]"));
    EXPECT_EQ(api.select("SELECT count(*) FROM Port").body["rows"][0][0], 0);
}

TEST(ServerLimits, AnAnswerStopsGrowingAtTheCellThatPassesTheLimit) {
#ifdef TESSARY_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory and quarantine make the peak meaningless";
#endif
    TestServer server(serving({"--max-answer", "2000000"}));
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    // Twenty cells of 2 MB, each 12 MB once escaped: 240 MB if the row were written whole.
    auto reply = api.select(wideSelect(20, 2'000'000, "char(1)"));
    EXPECT_EQ(reply.status, 400) << reply.raw.substr(0, 200);
    const long long peak = peakMemoryOf(server);
    ASSERT_GT(peak, 0) << "the serve process was not found";
    EXPECT_LT(peak, 200LL << 20) << "written whole, the row alone would take 240 MB";
    EXPECT_EQ(api.select("SELECT 1").status, 200);
}

TEST(ServerLimits, ATextNeedingMoreThanTheHeapLimitIsRefusedAndTheServerCarriesOn) {
    TESSARY_SQLITE_ONLY();
    TestServer server(serving({"--heap-limit", "64000000"}));
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    addPorts(api, 20);
    for (const std::string& sql :
         {wideSelect(10, 7'000'000),
          std::string(
              "SELECT printf('%.*c', 7000000, 'x') || ID AS v FROM Port ORDER BY v DESC")}) {
        auto reply = api.select(sql);
        EXPECT_EQ(reply.status, 400) << reply.raw.substr(0, 200);
        EXPECT_EQ(reply.body.value("error", ""), "the query needs more memory than allowed") << sql;
    }
    EXPECT_EQ(api.select("SELECT count(*) FROM Port").body["rows"][0][0], 20);
    EXPECT_GT(api.add("Port", {{"Rack", "after"}}), 0);
}

TEST(ServerLimits, AReadWaitsBrieflyForAReaderWhileLoginsGoOn) {
    TestServer server(
        serving({"--readers", "1", "--reader-wait", "300", "--query-timeout", "2000"}));
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient first(server, server.loginAdmin());
    ApiClient second(server, server.loginAdmin());
    addPorts(first, 60);
    auto statuses = std::async(std::launch::async, [&] {
        return concurrentStatuses({&first, &second}, kSlowText);
    });
    EXPECT_FALSE(server.loginAdmin().empty());
    EXPECT_GT(first.add("Port", {{"Rack", "meanwhile"}}), 0);
    EXPECT_EQ(statuses.get(), (std::vector<int>{400, 503}))
        << "one ran into the time limit, one found no reader";
    auto busy = concurrentStatuses({&first}, "SELECT 1");
    EXPECT_EQ(busy, std::vector<int>{200});
}

// Reads beyond the free connections wait their turn instead of being refused while the first
// still runs; past the wait the answer is 503 with Retry-After.
TEST(ServerLimits, ReadsQueueForABusyReaderAndABusyAnswerSaysWhenToRetry) {
    TestServer server(
        serving({"--readers", "1", "--reader-wait", "30000", "--query-timeout", "400"}));
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient a(server, server.loginAdmin()), b(server, server.loginAdmin()),
        c(server, server.loginAdmin());
    addPorts(a, 60);
    const std::string quick = "SELECT count(*) FROM Port";
    auto slow = std::async(std::launch::async, [&] { return a.select(kSlowText).status; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(concurrentStatuses({&b, &c}, quick), (std::vector<int>{200, 200}));
    EXPECT_EQ(slow.get(), 400) << "the slow text ran into its time limit";

    TestServer impatient(
        serving({"--readers", "1", "--reader-wait", "100", "--query-timeout", "1500"}));
    ASSERT_TRUE(impatient.ok()) << impatient.error();
    ApiClient runner(impatient, impatient.loginAdmin());
    addPorts(runner, 60);
    auto running = std::async(std::launch::async, [&] { return runner.select(kSlowText).status; });
    // Asked until the slow text holds the reader (on a loaded machine it may start late),
    // and no longer than it runs.
    httplib::Client client(impatient.host(), impatient.port());
    const std::string token = impatient.loginAdmin();
    int status = 0;
    std::string retryAfter;
    do {
        auto busy = client.Post("/root/select", {{"Authorization", "Bearer " + token}},
                                json{{"sql", quick}}.dump(), "application/json");
        ASSERT_TRUE(busy);
        status = busy->status;
        retryAfter = busy->get_header_value("Retry-After");
    } while (status == 200 &&
             running.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready);
    EXPECT_EQ(status, 503);
    EXPECT_EQ(retryAfter, "1");
    EXPECT_EQ(running.get(), 400);
}

// However long the line, a read is refused only when its wait runs out: sixty reads at once,
// while texts that run into their time limit hold all four readers, are all answered.
TEST(ServerLimits, SixtyReadsAtOnceOnFourBusyReadersAreAllAnswered) {
    TestServer server(
        serving({"--readers", "4", "--reader-wait", "600000", "--query-timeout", "400"}));
    ASSERT_TRUE(server.ok()) << server.error();
    std::vector<std::unique_ptr<ApiClient>> clients;
    std::vector<ApiClient*> callers;
    for (int i = 0; i < 60; ++i) {
        clients.push_back(std::make_unique<ApiClient>(server, server.loginAdmin()));
        callers.push_back(clients.back().get());
    }
    addPorts(*clients.front(), 60);
    auto slow = std::async(std::launch::async, [&] {
        return concurrentStatuses({callers.begin(), callers.begin() + 4}, kSlowText);
    });
    EXPECT_EQ(concurrentStatuses(callers, "SELECT count(*) FROM Port"), std::vector<int>(60, 200));
    EXPECT_EQ(slow.get(), std::vector<int>(4, 400)) << "the slow texts ran into their time limit";
}

TEST(ServerLimits, ASessionRunsAtMostTwoTextsAtOnce) {
    TestServer server(serving({"--query-timeout", "1500"}));
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ApiClient a(server, token), b(server, token), c(server, token),
        other(server, server.loginAdmin());
    addPorts(a, 60);
    auto statuses = std::async(std::launch::async, [&] {
        return concurrentStatuses({&a, &b, &c}, kSlowText);
    });
    EXPECT_EQ(other.select("SELECT 1").status, 200) << "another session is not held back";
    EXPECT_EQ(statuses.get(), (std::vector<int>{400, 400, 429}));
    EXPECT_EQ(a.select("SELECT 1").status, 200) << "the slots come back";
}

} // namespace
