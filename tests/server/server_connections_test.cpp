#include "model/digest.h"
#include "tests/server/api_client.h"
#include "tests/server/raw_connection.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string kSelectWithoutSession = rawPost("/root/select", "{}");

TestServer serverWith(std::vector<std::string> serveArgs) {
    return TestServer(serving(std::move(serveArgs)));
}

// Far more idle keep-alive connections than workers: each has had an answer and stays
// open, and none of them keeps a normal client from logging in and reading.
TEST(Connections, IdleKeepAliveConnectionsHoldNoWorker) {
    TestServer server(serving({"--workers", "8", "--max-per-address", "400"}));
    ASSERT_TRUE(server.ok()) << server.error();
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.host(), server.port()));
        ASSERT_TRUE(idle.back()->send(kSelectWithoutSession)) << "connection " << i;
    }
    for (std::size_t i = 0; i < idle.size(); ++i)
        ASSERT_EQ(idle[i]->readAnswer(30s).status, 401) << "connection " << i << " got no answer";

    const std::string token = server.loginAdmin();
    ASSERT_FALSE(token.empty()) << "the login was not answered";
    ApiClient api(server, token);
    EXPECT_EQ(api.select("SELECT count(*) FROM Site").status, 200);

    for (std::size_t i = 0; i < idle.size(); ++i) {
        ASSERT_TRUE(idle[i]->send(kSelectWithoutSession));
        ASSERT_EQ(idle[i]->readAnswer(30s).status, 401)
            << "connection " << i << " was not kept open";
    }
    EXPECT_TRUE(server.stop()) << "stopping with open connections";
}

// A client that sends its request a little at a time is answered 408 and cut off once the
// request deadline passes, however steadily it keeps sending; others are served meanwhile.
TEST(Connections, ASlowRequestIsCutAtTheDeadline) {
    struct Case {
        const char* name;
        std::string start; // sent at once
        std::string drip;  // then sent every 300 ms
    };
    const std::vector<Case> cases{
        {"a head dripping header lines", "POST /root/auth HTTP/1.1\r\nHost: localhost\r\n",
         "X-Slow: 1\r\n"},
        {"a body dripping bytes",
         "POST /root/auth HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4000\r\n\r\n", " "},
    };
    TestServer server = serverWith({"--request-timeout", "1500"});
    ASSERT_TRUE(server.ok()) << server.error();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection slow(server.host(), server.port());
        ASSERT_TRUE(slow.send(c.start));
        RawAnswer answer;
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (answer.status == 0 && std::chrono::steady_clock::now() < giveUp) {
            slow.send(c.drip);
            answer = slow.readAnswer(300ms);
        }
        EXPECT_EQ(answer.status, 408);
        EXPECT_TRUE(slow.closedByServer());
        EXPECT_FALSE(server.loginAdmin().empty());
    }
}

// Past the cap of connections from one address, a new one is answered 503 with
// Retry-After and closed; closing one of the others makes room again.
TEST(Connections, ConnectionsPerAddressAreCapped) {
    TestServer server = serverWith({"--max-per-address", "4"});
    ASSERT_TRUE(server.ok()) << server.error();
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 4; ++i) {
        open.push_back(std::make_unique<RawConnection>(server.host(), server.port()));
        ASSERT_TRUE(open.back()->send(kSelectWithoutSession));
        ASSERT_EQ(open.back()->readAnswer().status, 401);
    }
    RawConnection refused(server.host(), server.port());
    const RawAnswer answer = refused.readAnswer();
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.headers.count("retry-after"), 1U);
    EXPECT_TRUE(refused.closedByServer());

    open.pop_back();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 401; ++attempt) {
        RawConnection again(server.host(), server.port());
        again.send(kSelectWithoutSession);
        status = again.readAnswer().status;
        if (status != 401)
            std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 401) << "the closed connection's place was not freed";
}

// Requests sent back to back before any answer are answered one by one, in their order.
TEST(Connections, PipelinedRequestsAreAnsweredInOrder) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ASSERT_FALSE(token.empty());
    const std::string session = "Authorization: Bearer " + token + "\r\n";
    RawConnection connection(server.host(), server.port());
    ASSERT_TRUE(connection.send(
        rawPost("/root/select", R"({"sql": "SELECT 1 AS n"})", session) +
        "PUT /root/Port/987654 HTTP/1.1\r\nHost: localhost\r\n" + session +
        "Content-Length: 13\r\n\r\n{\"Rack\": \"x\"}" +
        rawPost("/root/select", R"({"sql": "SELECT 3 AS n"})", session + "Connection: close\r\n")));
    const RawAnswer first = connection.readAnswer();
    const RawAnswer second = connection.readAnswer();
    const RawAnswer third = connection.readAnswer();
    EXPECT_EQ(first.status, 200);
    EXPECT_NE(first.body.find("[1]"), std::string::npos) << first.body;
    EXPECT_EQ(second.status, 404);
    EXPECT_EQ(third.status, 200);
    EXPECT_NE(third.body.find("[3]"), std::string::npos) << third.body;
    EXPECT_TRUE(connection.closedByServer());
}

// The framing rules: what each request is answered, and whether the connection stays open
// for the next one.
TEST(Connections, FramingAndVersions) {
    struct Case {
        const char* name;
        std::string request;
        int status;
        bool staysOpen;
        bool headOnly = false;
    };
    const std::vector<Case> cases{
        {"a chunked body",
         "POST /root/select HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
         "chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
         411, false},
        {"HTTP/1.0", "POST /root/select HTTP/1.0\r\nContent-Length: 2\r\n\r\n{}", 401, false},
        {"HTTP/1.0 keep-alive",
         "POST /root/select HTTP/1.0\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\n{}", 401,
         true},
        {"Connection: close", rawPost("/root/select", "{}", "Connection: close\r\n"), 401, false},
        {"HEAD", "HEAD /root/auth HTTP/1.1\r\nHost: x\r\n\r\n", 404, true, true},
        {"GET of no resource", "GET /root/Port HTTP/1.1\r\nHost: x\r\n\r\n", 404, true},
        {"a method HTTP lacks", "BREW /root/auth HTTP/1.1\r\nHost: x\r\n\r\n", 501, true},
        {"HTTP/2.0", "POST /root/select HTTP/2.0\r\nHost: x\r\n\r\n", 505, false},
        {"no request line", "hello\r\n\r\n", 400, false},
        {"a folded header", "POST /root/select HTTP/1.1\r\nHost: x\r\n  folded\r\n\r\n", 400,
         false},
        {"two lengths",
         "POST /root/select HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400,
         false},
        {"a length over the body limit",
         "POST /root/select HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413, false},
        {"a head over 16 KiB",
         "POST /root/select HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", 431,
         false},
        {"an expectation other than 100-continue",
         rawPost("/root/select", "{}", "Expect: coffee\r\n"), 417, false},
    };
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server.host(), server.port());
        ASSERT_TRUE(connection.send(c.request));
        const RawAnswer answer = connection.readAnswer(30s, c.headOnly);
        EXPECT_EQ(answer.status, c.status);
        if (c.headOnly) {
            EXPECT_TRUE(answer.headers.count("content-length") &&
                        answer.headers.at("content-length") != "0")
                << "HEAD tells the length a GET would get";
        } else if (answer.status >= 400) {
            EXPECT_NE(answer.body.find("\"error\""), std::string::npos) << answer.body;
        }
        if (c.staysOpen) {
            ASSERT_TRUE(connection.send(kSelectWithoutSession));
            EXPECT_EQ(connection.readAnswer().status, 401) << "the connection did not stay open";
        } else {
            EXPECT_TRUE(connection.closedByServer());
        }
    }
}

// A client that waits for "100 Continue" before its body gets it, then the answer.
TEST(Connections, ExpectContinueIsAnswered) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    RawConnection connection(server.host(), server.port());
    ASSERT_TRUE(connection.send("POST /root/select HTTP/1.1\r\nHost: x\r\nExpect: "
                                "100-continue\r\nContent-Length: 2\r\n\r\n"));
    EXPECT_EQ(connection.readAnswer(30s, true).status, 100);
    ASSERT_TRUE(connection.send("{}"));
    EXPECT_EQ(connection.readAnswer().status, 401);
}

// Over TLS: one connection carries the login, answers streamed in pieces far larger than a
// TLS record and small ones after them; past the per-address cap a connection is closed
// before any handshake.
TEST(Connections, TlsKeepsItsConnectionAndStreamsLargeAnswers) {
    TestServer::Options plain;
    plain.start = false;
    TestServer maker(plain);
    ASSERT_TRUE(maker.ok()) << maker.error();
    const std::string key = maker.folder() + "/key.pem";
    const std::string cert = maker.folder() + "/cert.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " + key +
        " -out " + cert + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "no openssl command to make a certificate";
    TestServer server = serverWith(
        {"--tls-cert", cert, "--tls-key", key, "--max-answer", "100000", "--max-per-address", "3"});
    ASSERT_TRUE(server.ok()) << server.error();

    RawConnection waitingForHandshake(server.host(), server.port());
    httplib::SSLClient client(server.host(), server.port());
    client.enable_server_certificate_verification(false);
    client.set_keep_alive(true);
    client.set_read_timeout(60, 0);
    const nlohmann::json login{{"UName", server.adminName()},
                               {"UPass", md5Hex(server.adminPassword())}};
    auto session = client.Post("/root/auth", login.dump(), "application/json");
    ASSERT_TRUE(session);
    ASSERT_EQ(session->status, 200);
    const httplib::Headers bearer{
        {"Authorization",
         "Bearer " + nlohmann::json::parse(session->body)["session"].get<std::string>()}};
    nlohmann::json ops = nlohmann::json::array();
    for (int i = 0; i < 500; ++i)
        ops.push_back({{"op", "add"}, {"values", {{"PortNo", i}}}});
    auto added =
        client.Post("/root/batch", bearer, nlohmann::json{{"table", "Port"}, {"ops", ops}}.dump(),
                    "application/json");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 200);

    const std::string crossJoin = nlohmann::json{{"sql", "SELECT a.ID FROM Port a, Port b"}}.dump();
    for (int round = 0; round < 2; ++round) {
        auto large = client.Post("/root/select", bearer, crossJoin, "application/json");
        ASSERT_TRUE(large) << httplib::to_string(large.error());
        ASSERT_EQ(large->status, 200);
        EXPECT_EQ(large->get_header_value("Transfer-Encoding"), "chunked");
        EXPECT_EQ(std::count(large->body.begin(), large->body.end(), '['), 2 + 500 * 500);
        EXPECT_TRUE(large->body.ends_with("]]}"));
    }
    auto small = client.Post("/root/select", bearer, R"({"sql": "SELECT count(*) AS N FROM Port"})",
                             "application/json");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->body, R"x({"fields":["N"],"rows":[[500]]})x");

    RawConnection third(server.host(), server.port());
    RawConnection overCap(server.host(), server.port());
    EXPECT_TRUE(overCap.closedByServer());
}

// Clients that ask for a large answer and stop reading it hold their workers only until
// the write deadline; with more of them than workers, a normal client is still served.
TEST(Connections, AClientThatStopsReadingIsDroppedAtTheWriteDeadline) {
    TestServer server =
        serverWith({"--workers", "8", "--write-timeout", "1000", "--max-answer", "100000"});
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string token = server.loginAdmin();
    ApiClient api(server, token);
    addPorts(api, 2000);

    // Each answer (4,000,000 rows) is far more than the sockets' buffers take.
    const std::string session = "Authorization: Bearer " + token + "\r\n";
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 10; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server.host(), server.port()));
        ASSERT_TRUE(stalled.back()->send(rawPost("/root/select",
                                                 R"({"sql": "SELECT a.ID FROM Port a, Port b"})",
                                                 session + "Connection: close\r\n")));
    }
    std::this_thread::sleep_for(500ms);
    const std::string other = server.loginAdmin();
    ASSERT_FALSE(other.empty()) << "the login was not answered";
    EXPECT_EQ(ApiClient(server, other).select("SELECT count(*) FROM Port").status, 200);
    // Long enough for the last of them to have had a worker and stalled in turn.
    std::this_thread::sleep_for(5s);
    for (auto& connection : stalled) {
        std::string received;
        EXPECT_TRUE(connection->readToClose(received));
        EXPECT_FALSE(received.ends_with("\r\n0\r\n\r\n"))
            << "a stalled answer was finished, not given up";
    }
}

} // namespace
