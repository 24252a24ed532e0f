#include "tests/server/api_client.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A connection that sends a request head one line at a time and never finishes it.
int openDrippingConnection(const TestServer& server) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    const std::string head = "POST /root/auth HTTP/1.1\r\nHost: localhost\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    return fd;
}

// Forty connections dripping header lines hold their workers, yet a normal client logs in
// and reads.
TEST(SlowClients, DrippingConnectionsLeaveWorkersForNormalClients) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i)
        slow.push_back(openDrippingConnection(server));
    std::atomic<bool> done{false};
    std::thread dripper([&] {
        while (!done) {
            for (int fd : slow)
                if (fd >= 0)
                    send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string token = server.loginAdmin();
    EXPECT_FALSE(token.empty()) << "the login was not answered";
    ApiClient api(server, token);
    EXPECT_EQ(api.select("SELECT count(*) FROM Site").status, 200);
    done = true;
    dripper.join();
    for (int fd : slow)
        if (fd >= 0)
            close(fd);
}

} // namespace
