#include "server/serve_command.h"

#include "server/http_api.h"
#include "server/reader_pool.h"
#include "server/record_store.h"
#include "server/sessions.h"

#include <httplib.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<httplib::Server> makeServer(const ServeOptions& options) {
    if (options.tlsCert.empty())
        return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
}

bool isLoopback(const std::string& address) {
    if (address == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// The library listens with a backlog of 5; hundreds of clients connecting at once would
// overflow it and see their connections dropped. Listening again on a bound socket only
// resizes its queue.
constexpr int kListenBacklog = 1024;

} // namespace

int ServeOptions::defaultReaders() {
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 4, 16);
}

int ServeOptions::defaultWorkers(int readers) {
    // Two pools, each with its readers busy and twice as many callers waiting, and 16 more.
    return std::max(2 * (1 + static_cast<int>(ReaderPool::kWaitersPerReader)) * readers + 16, 64);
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
        RecordStore store(options.dbPath, options.readers);
        store.setQueryTimeout(options.queryTimeout);
        store.setBusyTimeout(options.busyTimeout);
        store.setReaderWait(options.readerWait);
        store.limits().maxBytes = options.maxAnswerBytes;
        Sessions sessions;
        HttpApi api(store, sessions);
        auto server = makeServer(options);
        if (!server->is_valid()) {
            std::fprintf(stderr, "tessary-server: cannot load the TLS certificate or key\n");
            return 1;
        }
        server->set_payload_max_length(options.maxBodyBytes);
        const auto workers =
            static_cast<std::size_t>(options.workers > 0 ? options.workers : ServeOptions::defaultWorkers(options.readers));
        server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
        server->set_keep_alive_max_count(1000);
        // Small answers leave at once instead of waiting for the client's delayed ACK
        // (40 ms). Accepted sockets inherit the option from the listening one.
        server->set_tcp_nodelay(true);
        int listening = -1;
        server->set_socket_options([&listening](int socket) {
            int on = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
            listening = socket;
        });
        api.install(*server);

        int port = options.port;
        if (port == 0)
            port = server->bind_to_any_port(options.listenAddress);
        else if (!server->bind_to_port(options.listenAddress, port))
            port = -1;
        if (port < 0) {
            std::fprintf(stderr, "tessary-server: cannot listen on %s:%d\n", options.listenAddress.c_str(),
                         options.port);
            return 1;
        }
        if (listening >= 0)
            listen(listening, kListenBacklog);

        std::promise<void> listenEnded;
        auto ended = listenEnded.get_future().share();
        std::thread signalWaiter([&server, &stopSignals, ended] {
            int signalNumber = 0;
            sigwait(&stopSignals, &signalNumber);
            // stop() is lost when it comes before the accept loop runs; repeat it until the
            // loop has ended.
            do
                server->stop();
            while (ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
        });

        if (const std::string warning = plainNetworkWarning(options); !warning.empty())
            std::fprintf(stderr, "%s\n", warning.c_str());
        std::printf("listening on %s:%d\n", options.listenAddress.c_str(), port);
        std::fflush(stdout);
        server->listen_after_bind();
        listenEnded.set_value();
        // Wakes the waiter's sigwait (SIGTERM is blocked in every thread), ending nothing.
        pthread_kill(signalWaiter.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
        signalWaiter.join();
        std::fprintf(stderr, "tessary-server: stopped\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessary-server: %s\n", error.what());
        return 1;
    }
}
