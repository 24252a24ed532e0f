#pragma once

#include "server/connection/http_routes.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

/// The rules every connection lives by.
struct HttpServerOptions {
    std::size_t maxHeadBytes = std::size_t{16} * 1024;
    std::size_t maxBodyBytes = std::size_t{64} << 20;
    /// From a request's first byte to its last (head and body): past it, 408 and close.
    std::chrono::milliseconds requestTimeout{30'000};
    /// How long a keep-alive connection may sit between requests; past it, it is closed.
    std::chrono::milliseconds idleTimeout{60'000};
    /// How long an answer may wait for the client to take any of it; past it, the
    /// connection is dropped.
    std::chrono::milliseconds writeTimeout{30'000};
    /// Open connections from one client address; one more is answered 503 (plain HTTP) or
    /// closed (TLS) at once.
    int maxConnectionsPerAddress = 256;
    /// The bytes all connections may hold together of requests still arriving; a read that
    /// would pass it refuses its request 503.
    std::size_t bufferBudgetBytes = std::size_t{256} << 20;
    /// The bytes of request bodies that handlers may hold together, each of which costs a
    /// multiple of its size once parsed; a request past it is refused 503 (one request is
    /// always taken, whatever its size).
    std::size_t inFlightBudgetBytes = std::size_t{128} << 20;
    /// Threads that run handlers and write answers.
    int workers = 64;
    int listenBacklog = 1024;
    /// PEM files; both empty: plain HTTP.
    std::string tlsCert;
    std::string tlsKey;
};

/// An HTTP/1.1 server over the routes. One thread (the reactor, the caller of run()) owns
/// every connection: it accepts, does the TLS handshake, and reads each request's head and
/// body without blocking into the connection's buffer, within the limits and deadlines of
/// the options. A complete request goes to a worker, which runs its handler and writes the
/// answer; the connection then returns to the reactor, which starts on the next request
/// (pipelined requests are answered one after the other, in order). An idle connection
/// costs a socket and a buffer, never a thread.
class HttpServer {
public:
    HttpServer(const HttpRoutes& routes, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Loads the TLS files (when given), binds and listens. The bound port (the one picked
    /// when `port` is 0), or -1 with `error` set.
    int listen(const std::string& address, int port, std::string& error);
    /// Serves until stop(); then lets the workers finish the requests they hold and closes
    /// every connection.
    void run();
    /// Ends run(). Safe from any thread, before or during run(); not from a signal handler.
    void stop();

private:
    class Reactor;
    std::unique_ptr<Reactor> m_reactor;
};
