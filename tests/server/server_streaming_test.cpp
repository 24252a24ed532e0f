#include "tests/server/api_client.h"
#include "tests/server/raw_connection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using nlohmann::json;

namespace {

httplib::Result rawSelect(const TestServer& server, const std::string& token,
                          const std::string& sql) {
    httplib::Client client(server.host(), server.port());
    client.set_read_timeout(60, 0);
    return client.Post("/root/select", {{"Authorization", "Bearer " + token}},
                       json{{"sql", sql}}.dump(), "application/json");
}

// More rows than the server once sent at all (2,000,000), in an answer 12 times its memory
// bound: it arrives whole, in pieces, and reads as the same JSON as a small answer would.
TEST(StreamedAnswers, AnAnswerFarPastTheMemoryBoundArrivesWhole) {
    TestServer server(serving({"--max-answer", "1000000"}));
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ApiClient api(server, token);
    addPorts(api, 1415);
    const auto result =
        rawSelect(server, token, "SELECT a.ID FROM Port a, Port b ORDER BY a.ID, b.ID");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    ASSERT_EQ(result->status, 200) << result->body.substr(0, 200);
    EXPECT_EQ(result->get_header_value("Transfer-Encoding"), "chunked");
    const std::string& body = result->body;
    EXPECT_GT(body.size(), 12'000'000u);
    ASSERT_TRUE(body.starts_with(R"({"fields":["ID"],"rows":[[1],[1],)")) << body.substr(0, 100);
    EXPECT_TRUE(body.ends_with(",[1415],[1415]]}")) << body.substr(body.size() - 100);
    EXPECT_EQ(std::count(body.begin(), body.end(), '['), 1 + 1 + 1415 * 1415);

    // A small answer still leaves whole, with its length.
    const auto small = rawSelect(server, token, "SELECT count(*) FROM Port");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->body, R"j({"fields":["count(*)"],"rows":[[1415]]})j");
    EXPECT_FALSE(small->has_header("Transfer-Encoding"));
}

// The first piece is out (its status with it) when the fourth row runs into the time limit:
// the transfer is cut off, so the client sees a failed read, not a short list.
// An HTTP/1.0 client takes no chunks: a streamed answer reaches it whole, ended by the close.
TEST(StreamedAnswers, AnHttp10ClientGetsTheWholeAnswerUntilTheClose) {
    TestServer server(serving({"--max-answer", "1000000"}));
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ApiClient api(server, token);
    addPorts(api, 300);
    const std::string sql =
        json{{"sql", "SELECT a.ID FROM Port a, Port b ORDER BY a.ID, b.ID"}}.dump();
    RawConnection connection(server.host(), server.port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("POST /root/select HTTP/1.0\r\nAuthorization: Bearer " + token +
                                "\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(sql.size()) + "\r\n\r\n" + sql));
    std::string received;
    ASSERT_TRUE(connection.readToClose(received));
    const std::size_t bodyStart = received.find("\r\n\r\n");
    ASSERT_NE(bodyStart, std::string::npos);
    EXPECT_TRUE(received.starts_with("HTTP/1.1 200 ")) << received.substr(0, 100);
    EXPECT_EQ(received.substr(0, bodyStart).find("chunked"), std::string::npos);
    const std::string body = received.substr(bodyStart + 4);
    EXPECT_TRUE(body.starts_with(R"({"fields":["ID"],"rows":[[1],)")) << body.substr(0, 100);
    EXPECT_TRUE(body.ends_with(",[300],[300]]}"))
        << body.substr(body.size() > 100 ? body.size() - 100 : 0);
    EXPECT_EQ(std::count(body.begin(), body.end(), '['), 1 + 1 + 300 * 300);
}

TEST(StreamedAnswers, AFailureAfterTheFirstPieceBreaksTheTransfer) {
    TESSARY_SQLITE_ONLY();
    TestServer server(serving({"--query-timeout", "300"}));
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ApiClient api(server, token);
    addPorts(api, 60);
    const std::string sql = "SELECT a.ID, printf('%.*c', 700000, 'x'), CASE WHEN a.ID > 3 THEN "
                            "(SELECT count(*) FROM Port p, Port q, Port r, Port s, Port t) END "
                            "FROM Port a ORDER BY a.ID";
    const auto result = rawSelect(server, token, sql);
    EXPECT_FALSE(result) << "answered " << result->status << " with " << result->body.size()
                         << " bytes";
    if (!result) {
        EXPECT_EQ(result.error(), httplib::Error::Read);
    }
    // Found before the first piece, the same failure still gets its status and message.
    const auto early = api.select(
        "SELECT (SELECT count(*) FROM Port p, Port q, Port r, Port s, Port t) FROM Port a");
    EXPECT_EQ(early.status, 400);
    EXPECT_EQ(early.body.value("error", ""), "the query ran past the server's time limit");
    EXPECT_EQ(api.select("SELECT count(*) FROM Port").body["rows"][0][0], 60);
}

// A client that asks for a large answer and then reads none of it holds the only reader
// until the server's write time-out, not for good.
TEST(StreamedAnswers, AClientThatStopsReadingGivesBackItsReader) {
    TestServer server(serving({"--readers", "1", "--reader-wait", "60000"}));
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ApiClient api(server, token);
    addPorts(api, 300);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    // 90,000 rows of 1,000 bytes: far more than the sockets' buffers hold.
    const std::string body =
        json{{"sql", "SELECT printf('%.*c', 1000, 'x') FROM Port a, Port b"}}.dump();
    const std::string request =
        "POST /root/select HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer " + token +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    std::this_thread::sleep_for(
        std::chrono::milliseconds(500)); // the stalled answer holds the reader

    ApiClient other(server, server.loginAdmin());
    const auto answer = other.select("SELECT count(*) FROM Port");
    EXPECT_EQ(answer.status, 200) << answer.raw;
    close(fd);
}

} // namespace
