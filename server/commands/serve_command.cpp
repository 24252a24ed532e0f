#include "server/commands/serve_command.h"

#include "server/api/http_api.h"
#include "server/commands/open_storage.h"
#include "server/connection/http_server.h"
#include "server/storage/journal_pruner.h"
#include "server/storage/sessions.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>

namespace {

bool isLoopback(const std::string& address) {
    if (address == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

HttpServerOptions httpOptions(const ServeOptions& options) {
    HttpServerOptions http;
    http.maxBodyBytes = options.maxBodyBytes;
    http.requestTimeout = options.requestTimeout;
    http.idleTimeout = options.idleTimeout;
    http.writeTimeout = options.writeTimeout;
    http.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    http.inFlightBudgetBytes = options.maxInFlightBytes;
    // One request of the largest size must always fit.
    http.bufferBudgetBytes =
        std::max(options.maxBufferedBytes, http.maxHeadBytes + options.maxBodyBytes);
    http.workers =
        options.workers > 0 ? options.workers : ServeOptions::defaultWorkers(options.readers);
    http.tlsCert = options.tlsCert;
    http.tlsKey = options.tlsKey;
    return http;
}

} // namespace

int ServeOptions::defaultReaders() {
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 4, 16);
}

int ServeOptions::defaultWorkers(int readers) {
    // Two pools, each with its readers busy and twice as many callers waiting, and 16 more
    // for logins and writes. Past that, requests wait their turn for a worker in arrival
    // order, as reads then wait for a reader.
    constexpr int kWaitersPerReader = 2;
    return std::max(2 * (1 + kWaitersPerReader) * readers + 16, 64);
}

std::string plainNetworkWarning(const ServeOptions& options) {
    if (!options.tlsCert.empty() || isLoopback(options.listenAddress))
        return {};
    return "tessary-server: warning: serving plain HTTP on " + options.listenAddress +
           ": logins and session tokens cross the network unencrypted; give --tls-cert and "
           "--tls-key, and have the clients use https://";
}

int runServe(const ServeOptions& options) {
    // Every thread started from here on inherits the blocked signals; one thread waits for
    // them and stops the server, which is not safe to do from a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // All of SQLite's memory, so that a client text sorting or building huge values fails
    // alone instead of taking the machine's memory.
    sqlite3_hard_heap_limit64(options.heapLimitBytes);

    try {
        auto storage = openStorage(options.dbPath, options.readers);
        Storage& store = *storage;
        store.setQueryTimeout(options.queryTimeout);
        store.setBusyTimeout(options.busyTimeout);
        store.setReaderWait(options.readerWait);
        store.limits().maxBytes = options.maxAnswerBytes;
        auto sessions = store.makeSessions();
        // Never inside a write's transaction: its own thread, its own transactions.
        JournalPruner pruner(store, options.journalDays);
        HttpApi api(store, *sessions);
        api.setMaxTextBody(options.maxTextBodyBytes);
        HttpRoutes routes;
        api.install(routes);
        HttpServer server(routes, httpOptions(options));
        std::string error;
        const int port = server.listen(options.listenAddress, options.port, error);
        if (port < 0) {
            std::fprintf(stderr, "tessary-server: %s\n", error.c_str());
            return 1;
        }

        std::thread signalWaiter([&server, &store, &stopSignals] {
            int signalNumber = 0;
            sigwait(&stopSignals, &signalNumber);
            store.stopClientTexts();
            server.stop();
        });

        if (const std::string warning = plainNetworkWarning(options); !warning.empty())
            std::fprintf(stderr, "%s\n", warning.c_str());
        std::printf("listening on %s:%d\n", options.listenAddress.c_str(), port);
        std::fflush(stdout);
        server.run();
        // Wakes the waiter's sigwait (SIGTERM is blocked in every thread), ending nothing.
        // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): a wake-up, not a termination
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        signalWaiter.join();
        std::fprintf(stderr, "tessary-server: stopped\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessary-server: %s\n", error.what());
        return 1;
    }
}
