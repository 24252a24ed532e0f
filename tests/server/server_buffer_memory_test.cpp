#include "tests/server/api_client.h"
#include "tests/server/raw_connection.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The server's address space in KiB, from /proc (VmSize counts reserved memory that was
// never touched, which is what a buffer reserved ahead of its bytes is).
long long addressSpaceKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoll(line.substr(7));
    return -1;
}

// Heads that claim the largest body and send none of it cost the server what they sent, not
// what they claimed: 40 of them claiming 64 MiB each once reserved 2.5 GiB.
TEST(ServerBufferMemory, AClaimedBodyLengthReservesNothing) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    // A first answer starts what answering takes (worker threads, their heaps).
    auto probe = [&server] {
        RawConnection connection(server.host(), server.port());
        EXPECT_TRUE(connection.send(rawPost("/root/auth", "{}")));
        EXPECT_NE(connection.readAnswer().status, 0);
    };
    probe();
    const long long before = addressSpaceKib(server.pid());
    ASSERT_GT(before, 0);
    const std::string head = "POST /root/select HTTP/1.1\r\nHost: x\r\nContent-Type: "
                             "application/json\r\nContent-Length: 67108864\r\n\r\n{";
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 40; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server.host(), server.port()));
        ASSERT_TRUE(stalled.back()->connected());
        ASSERT_TRUE(stalled.back()->send(head));
    }
    // An answer on another connection: the reactor has read the heads sent before it.
    probe();
    const long long grown = addressSpaceKib(server.pid()) - before;
    EXPECT_LT(grown, 256 * 1024) << "the server's address space grew by " << grown << " KiB";
}

// What all connections hold of requests still arriving stays under --max-buffered: of three
// requests of 1 MiB each of which a million bytes arrived, under a budget of 3,000,000
// bytes, the one whose bytes would pass it is answered 503 at once; the two others are kept
// until their request time-out (408).
TEST(ServerBufferMemory, TheBytesOfAllArrivingRequestsStayWithinTheirBudget) {
    TestServer::Options options;
    options.serveArgs = {"--max-body", "1048576",           "--max-buffered",
                         "3000000",    "--request-timeout", "1000"};
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string body = "{\"sql\": \"" + std::string(1048576 - 11, 'x') + "\"}";
    ASSERT_EQ(body.size(), 1048576u);
    const std::string request = rawPost("/root/select", body);
    const std::size_t firstPart = request.size() - 48'576; // a million bytes of the body
    std::vector<std::unique_ptr<RawConnection>> arriving;
    for (int i = 0; i < 3; ++i) {
        arriving.push_back(std::make_unique<RawConnection>(server.host(), server.port()));
        ASSERT_TRUE(arriving.back()->connected());
        ASSERT_TRUE(arriving.back()->send(request.substr(0, firstPart)));
    }
    std::multiset<int> statuses;
    for (auto& connection : arriving)
        statuses.insert(connection->readAnswer().status);
    EXPECT_EQ(statuses, (std::multiset<int>{408, 408, 503}));
}

// A text's body is bounded far below a batch's, on its head, before any of it is read: its
// params cost many times their size once parsed.
TEST(ServerBufferMemory, ATextsBodyIsBoundedBelowABatchs) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    for (const char* path : {"/root/select", "/root/Port/query"}) {
        RawConnection text(server.host(), server.port());
        ASSERT_TRUE(text.send(std::string("POST ") + path +
                              " HTTP/1.1\r\nHost: x\r\nContent-Length: 2097152\r\n\r\n"));
        EXPECT_EQ(text.readAnswer().status, 413) << path;
    }
    RawConnection batch(server.host(), server.port());
    const std::string body = "{\"ops\": [], \"pad\": \"" + std::string(2 << 20, 'x') + "\"}";
    ASSERT_TRUE(batch.send(rawPost("/root/batch", body)));
    EXPECT_EQ(batch.readAnswer().status, 401)
        << "a batch of that size is read, then asks for a session";
}

// While a request's body is being answered, another that would take the bodies in flight
// past --max-in-flight is answered 503; a request without a body still goes through.
TEST(ServerBufferMemory, BodiesInFlightStayWithinTheirBudget) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.serveArgs = {"--max-in-flight", "1000", "--query-timeout", "3600000"};
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addNumberedRecords(1)) << server.error();
    ApiClient admin{server};
    admin.setToken(server.loginAdmin());
    for (int i = 0; i < 40; ++i)
        ASSERT_GT(admin.add("Port", {{"SiteID", 1}, {"PortNo", i}}), 0);
    // A text of 600 bytes that counts for hours (SIGTERM ends it below).
    const std::string longText =
        "SELECT count(*) FROM Port a, Port b, Port c, Port d, Port e, Port f" +
        std::string(530, ' ');
    ApiClient other{server, admin.token()};
    std::thread running([&other, &longText] { other.select(longText); });
    // Not a bound: the long text is in flight before the next ones (the count below holds
    // only once it is).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(admin.select("SELECT 1 FROM Site" + std::string(600, ' ')).status, 503);
    EXPECT_EQ(admin.select("SELECT 1 FROM Site").status, 200);
    EXPECT_TRUE(server.stop()) << server.error();
    running.join();
}

} // namespace
