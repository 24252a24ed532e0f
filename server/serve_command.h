#pragma once

#include <chrono>
#include <cstddef>
#include <string>

struct ServeOptions {
    std::string dbPath;
    std::string listenAddress = "127.0.0.1";
    int port = 12121;
    std::string tlsCert;
    std::string tlsKey;
    std::size_t maxBodyBytes = std::size_t{64} << 20;
    std::chrono::milliseconds queryTimeout{10'000};
    std::chrono::milliseconds busyTimeout{5'000};
    int readers = 4;
};

/// Serves the records until SIGTERM or SIGINT. Prints "listening on ADDR:PORT" on stdout
/// once the socket accepts connections, and one line per request on stderr. Returns the
/// exit status.
int runServe(const ServeOptions& options);
