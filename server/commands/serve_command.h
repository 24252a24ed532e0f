#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct ServeOptions {
    std::string dbPath;
    std::string listenAddress = "127.0.0.1";
    int port = 12121;
    std::string tlsCert;
    std::string tlsKey;
    std::size_t maxBodyBytes = std::size_t{64} << 20;
    std::size_t maxTextBodyBytes = std::size_t{1} << 20;
    std::chrono::milliseconds queryTimeout{10'000};
    std::chrono::milliseconds busyTimeout{5'000};
    std::chrono::milliseconds readerWait{2'000};
    std::size_t maxAnswerBytes = std::size_t{64} << 20;
    std::int64_t heapLimitBytes = std::int64_t{1} << 30;
    std::chrono::milliseconds requestTimeout{30'000};
    std::chrono::milliseconds idleTimeout{60'000};
    std::chrono::milliseconds writeTimeout{30'000};
    int maxConnectionsPerAddress = 256;
    std::size_t maxBufferedBytes = std::size_t{256} << 20;
    std::size_t maxInFlightBytes = std::size_t{128} << 20;
    int journalDays = 400; // kDefaultJournalDays; 0: the journal keeps everything
    int readers = defaultReaders();
    int workers = 0; // 0: defaultWorkers(readers)

    /// One reader connection per core, at least 4 and at most 16.
    static int defaultReaders();
    /// Enough HTTP workers that every reader of both pools can have a text running and its
    /// callers waiting, with room left for logins and writes, and never fewer than 64. A
    /// worker is held only while a request is answered, never by an idle connection.
    static int defaultWorkers(int readers);
};

/// The warning `serve` prints when it would listen beyond this machine without TLS, where
/// the login digest (as good as the password) and the session tokens cross the network
/// readable by anyone on it; empty on a loopback address or with TLS.
std::string plainNetworkWarning(const ServeOptions& options);

/// Serves the records until SIGTERM or SIGINT. Prints "listening on ADDR:PORT" on stdout
/// once the socket accepts connections, and one line per request on stderr. Returns the
/// exit status.
int runServe(const ServeOptions& options);
