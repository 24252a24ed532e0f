// The connection layer's streamed answers, over a route of its own, so that the layer's
// driving of a content provider piece by piece is tested apart from the records' routes.
#include "server/connection/http_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <string>
#include <thread>

namespace {

// Runs an HttpServer with two streaming routes on a thread of its own for as long as the object
// lives. The constructor adds the routes, then listens, then starts the thread; the destructor
// undoes this in reverse.
class StreamingServer {
public:
    StreamingServer() {
        m_routes.post("/pieces", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "text/plain", [](std::size_t, httplib::DataSink& sink) {
                    for (int i = 0; i < 1000; ++i) {
                        const std::string piece = std::to_string(i) + ",";
                        // A refused write means the client can get no more, so the provider gives
                        // up.
                        if (!sink.write(piece.data(), piece.size()))
                            return false;
                    }
                    // A chunked answer has no length given ahead; done() is what marks its end.
                    sink.done();
                    return true;
                });
        });
        // Gives three pieces, then fails as a storage error mid-answer would.
        m_routes.post("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain",
                                                  [](std::size_t offset, httplib::DataSink& sink) {
                                                      // Each call writes one byte, so the calls at offsets
                                                      // 0, 1 and 2 send "xxx" and the call at offset 3
                                                      // fails without done().
                                                      if (offset >= 3)
                                                          return false;
                                                      return sink.write("x", 1);
                                                  });
        });
        // Port 0 lets the system choose a free port. Listening before the thread starts means the
        // port is known once the constructor returns.
        m_port = m_server.listen("127.0.0.1", 0, m_error);
        if (m_port > 0)
            m_thread = std::thread([this] { m_server.run(); });
    }
    ~StreamingServer() {
        // Stopping comes first, since join() waits for run() to return. After a failed listen
        // there is no thread to join.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }
    const std::string& error() const { return m_error; }

private:
    HttpRoutes m_routes;
    // Members are initialised in the order declared, so m_routes has to stand above m_server,
    // which takes it.
    HttpServer m_server{m_routes, HttpServerOptions{}};
    std::string m_error;
    int m_port = -1;
    std::thread m_thread;
};

TEST(StreamedAnswers, EveryPieceArrivesInOrderAndAFailureBreaksTheAnswer) {
    StreamingServer server;
    ASSERT_GT(server.port(), 0) << server.error();
    httplib::Client client("127.0.0.1", server.port());
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += std::to_string(i) + ",";
    for (int round = 0; round < 2; ++round) { // the second round reuses the kept-alive connection
        auto whole = client.Post("/pieces", "", "text/plain");
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->status, 200);
        EXPECT_EQ(whole->get_header_value("Transfer-Encoding"), "chunked");
        EXPECT_EQ(whole->body, expected);
    }
    auto broken = client.Post("/broken", "", "text/plain");
    // Either no result at all or a body other than "xxx" passes.
    EXPECT_FALSE(broken && broken->body == "xxx")
        << "a failed stream must not look like a whole answer";
}

} // namespace
