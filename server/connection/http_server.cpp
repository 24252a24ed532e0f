#include "server/connection/http_server.h"

#include "server/connection/http_answer.h"
#include "server/connection/http_request_head.h"
#include "server/connection/http_transport.h"
#include "server/connection/worker_pool.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <new>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
// After a refusal the server stops sending and reads (and drops) what the client still
// sends for a moment, so that closing with unread bytes does not reset the connection
// before the client has read the answer.
constexpr auto kLinger = std::chrono::seconds(2);
constexpr auto kSweepEvery = std::chrono::milliseconds(200);
constexpr int kAcceptsPerWake = 256;

enum class Phase {
    Handshake, // TLS handshake under way
    Reading,   // between requests or receiving one
    Busy,      // a worker holds it; the reactor does not touch it
    Lingering, // answered and closing: reads are dropped until the peer closes or time is up
};

struct Connection {
    std::unique_ptr<Transport> transport;
    std::string peer;
    int peerPort = -1;
    bool counted = false; // counts against its address's cap
    Phase phase = Phase::Reading;
    Clock::time_point deadline;
    std::uint32_t events = 0; // registered with epoll; 0 when not
    bool wantsWrite = false;  // TLS must write before it can read on
    bool peerClosed = false;
    // The request being received.
    std::string in;
    std::size_t buffered = 0; // bytes of `in` counted in the reactor's total
    std::size_t scanned = 0;  // bytes of `in` searched for the head's end
    bool requestStarted = false;
    bool headParsed = false;
    httplib::Request request;
    RequestFraming framing;
    Clock::time_point complete;
};

std::string addressText(const sockaddr_storage& address, int& port) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        port = ntohs(v4.sin_port);
        inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        return text.data();
    }
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    port = ntohs(v6.sin6_port);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
        // One client has one address however the dual-stack socket spells it.
        inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text.data(), text.size());
        return text.data();
    }
    inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
    return text.data();
}

// Enough descriptors for hundreds of idle connections, as far as the hard limit allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool holdsHeadEnd(Connection& connection) {
    const std::string_view in = connection.in;
    const std::size_t from = connection.scanned > 2 ? connection.scanned - 2 : 0;
    connection.scanned = in.size();
    for (std::size_t i = in.find('\n', from); i != std::string_view::npos;
         i = in.find('\n', i + 1)) {
        if (i + 1 < in.size() && in[i + 1] == '\n')
            return true;
        if (i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n')
            return true;
    }
    return false;
}

} // namespace

class HttpServer::Reactor {
public:
    Reactor(const HttpRoutes& routes, HttpServerOptions options)
        : m_routes(routes), m_options(std::move(options)), m_scratch(kReadChunk) {
        m_limits.maxHeadBytes = m_options.maxHeadBytes;
        m_limits.maxBodyBytes = m_options.maxBodyBytes;
    }

    ~Reactor() {
        m_connections.clear();
        for (int fd : {m_listen, m_epoll, m_wake, m_spare})
            if (fd >= 0)
                ::close(fd);
    }

    int listen(const std::string& address, int port, std::string& error);
    void run();

    void stop() {
        m_stopping = true;
        wake();
    }

private:
    void wake() {
        if (m_wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof(one));
        }
    }

    void acceptAll();
    void admit(int socket, const sockaddr_storage& address);
    void onEvent(Connection& connection);
    // Reads and acts on what the connection sent. A request that would take the bytes held
    // for all connections past the budget, or that the memory left cannot hold, is refused
    // 503; the other connections go on.
    void receive(Connection& connection);
    bool readInto(Connection& connection);
    // Brings the reactor's total of buffered bytes up to date with the connection's buffer.
    void recount(Connection& connection);
    void advance(Connection& connection);
    void dispatch(Connection& connection);
    void refuse(Connection& connection, int status, const std::string& message);
    void sendAndLinger(Connection& connection, const httplib::Response& response);
    // Stops writing and, for a short while, drops what the client still sends, so that a
    // close does not reset the connection before the client has read its answer.
    void linger(Connection& connection);
    void takeReturned();
    void sweep();
    // Registers the connection for `events`. A connection epoll refuses (out of memory, the
    // user's limit of watches) could never be served: it is logged and closed, and the
    // caller must not touch it again.
    void watch(Connection& connection, std::uint32_t events);
    // Takes the connection out of the epoll set; false (logged) when epoll refused.
    bool unwatch(Connection& connection);
    void close(Connection& connection);
    void serve(Connection& connection);

    const HttpRoutes& m_routes;
    HttpServerOptions m_options;
    HeadLimits m_limits;
    std::unique_ptr<TlsContext> m_tls;
    int m_listen = -1;
    int m_epoll = -1;
    int m_wake = -1;
    int m_spare = -1; // held open to be given up when descriptors run out
    std::vector<char> m_scratch;
    std::unordered_map<Connection*, std::unique_ptr<Connection>> m_connections;
    std::unordered_map<std::string, int> m_perAddress;
    std::size_t m_buffered = 0;                  // bytes held in all connections' buffers
    std::atomic<std::size_t> m_inFlightBytes{0}; // bodies of requests that workers hold
    std::atomic<bool> m_stopping{false};

    std::unique_ptr<WorkerPool> m_workers; // while run() runs

    std::mutex m_returnedMutex;
    std::vector<std::pair<Connection*, bool>> m_returned; // and whether it stays open
};

int HttpServer::Reactor::listen(const std::string& address, int port, std::string& error) {
    if (!m_options.tlsCert.empty()) {
        m_tls = TlsContext::load(m_options.tlsCert, m_options.tlsKey, error);
        if (!m_tls)
            return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "cannot resolve " + address;
        return -1;
    }
    for (addrinfo* candidate = found; candidate != nullptr && m_listen < 0;
         candidate = candidate->ai_next) {
        const int fd =
            ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                     candidate->ai_protocol);
        if (fd < 0)
            continue;
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0 &&
            ::listen(fd, m_options.listenBacklog) == 0)
            m_listen = fd;
        else
            ::close(fd);
    }
    freeaddrinfo(found);
    if (m_listen < 0) {
        error = "cannot listen on " + address + ":" + service;
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof(bound);
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &length);
    int boundPort = port;
    addressText(bound, boundPort);

    raiseDescriptorLimit();
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (m_epoll < 0 || m_wake < 0) {
        error = "cannot set up the connection loop";
        return -1;
    }
    epoll_event listening{EPOLLIN, {.ptr = &m_listen}};
    epoll_event waking{EPOLLIN, {.ptr = &m_wake}};
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &listening) != 0 ||
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &waking) != 0) {
        error = std::string("cannot watch the listening socket: ") + std::strerror(errno);
        return -1;
    }
    return boundPort;
}

void HttpServer::Reactor::run() {
    m_workers = std::make_unique<WorkerPool>(m_options.workers);
    std::array<epoll_event, 256> events{};
    auto lastSweep = Clock::now();
    while (!m_stopping) {
        const int ready = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(kSweepEvery.count()));
        for (int i = 0; i < ready; ++i) {
            void* source = events[static_cast<std::size_t>(i)].data.ptr;
            if (source == &m_listen) {
                acceptAll();
            } else if (source == &m_wake) {
                std::uint64_t count = 0;
                [[maybe_unused]] auto drained = ::read(m_wake, &count, sizeof(count));
                takeReturned();
            } else {
                onEvent(*static_cast<Connection*>(source));
            }
        }
        if (Clock::now() - lastSweep >= kSweepEvery) {
            sweep();
            lastSweep = Clock::now();
        }
    }
    ::close(m_listen);
    m_listen = -1;
    m_workers->finish();
    m_workers.reset();
    takeReturned();
    m_connections.clear();
    m_perAddress.clear();
}

void HttpServer::Reactor::acceptAll() {
    for (int i = 0; i < kAcceptsPerWake; ++i) {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        const int fd = accept4(m_listen, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            admit(fd, address);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if ((errno == EMFILE || errno == ENFILE) && m_spare >= 0) {
            // Out of descriptors: take the waiting connection and close it, or the
            // listening socket would report it ready for ever.
            ::close(m_spare);
            const int refused = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (refused >= 0)
                ::close(refused);
            m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        return;
    }
}

void HttpServer::Reactor::admit(int fd, const sockaddr_storage& address) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    auto owned = std::make_unique<Connection>();
    Connection& connection = *owned;
    connection.peer = addressText(address, connection.peerPort);
    int& open = m_perAddress[connection.peer];
    const bool overCap = open >= m_options.maxConnectionsPerAddress;
    if (overCap && m_tls) {
        if (open == 0)
            m_perAddress.erase(connection.peer);
        ::close(fd);
        return;
    }
    connection.transport = m_tls ? m_tls->wrap(fd) : std::make_unique<Transport>(fd);
    if (!connection.transport) {
        if (open == 0)
            m_perAddress.erase(connection.peer);
        return;
    }
    if (!overCap) {
        ++open;
        connection.counted = true;
    }
    connection.phase = m_tls ? Phase::Handshake : Phase::Reading;
    connection.deadline = Clock::now() + (m_tls ? m_options.requestTimeout : m_options.idleTimeout);
    m_connections.emplace(&connection, std::move(owned));
    if (overCap) {
        if (open == 0)
            m_perAddress.erase(connection.peer);
        refuse(connection, 503, "too many connections from this address");
        return;
    }
    watch(connection, EPOLLIN);
}

void HttpServer::Reactor::onEvent(Connection& connection) {
    switch (connection.phase) {
    case Phase::Busy:
        return;
    case Phase::Lingering:
        while (true) {
            const IoResult result = connection.transport->read(m_scratch.data(), m_scratch.size());
            if (result.status == IoStatus::Done)
                continue;
            if (result.status != IoStatus::WantRead && result.status != IoStatus::WantWrite)
                close(connection);
            return;
        }
    case Phase::Handshake: {
        const IoResult result = connection.transport->handshake();
        if (result.status == IoStatus::WantRead || result.status == IoStatus::WantWrite) {
            watch(connection, result.status == IoStatus::WantRead ? EPOLLIN : EPOLLOUT);
            return;
        }
        if (result.status != IoStatus::Done) {
            close(connection);
            return;
        }
        connection.phase = Phase::Reading;
        connection.deadline = Clock::now() + m_options.idleTimeout;
        [[fallthrough]];
    }
    case Phase::Reading:
        receive(connection);
        return;
    }
}

namespace {

// A read that would take the bytes held for all connections past their budget.
struct OverBufferBudget {};

} // namespace

void HttpServer::Reactor::receive(Connection& connection) {
    const char* refusal = nullptr;
    try {
        if (!readInto(connection)) {
            close(connection);
            return;
        }
        recount(connection);
        advance(connection);
        return;
    } catch (const OverBufferBudget&) {
        refusal = "the server holds as much unfinished request data as it may; try again";
    } catch (const std::bad_alloc&) {
        refusal = "the server is short of memory; try again";
    }
    std::string().swap(connection.in);
    recount(connection);
    refuse(connection, 503, refusal);
}

void HttpServer::Reactor::recount(Connection& connection) {
    m_buffered = m_buffered - connection.buffered + connection.in.size();
    connection.buffered = connection.in.size();
}

// Reads what the socket has, up to what the request may hold: its head's limit until the
// head is parsed, then the head and the body it announced. The buffer grows with what
// arrives, never ahead of it. False when the connection broke.
bool HttpServer::Reactor::readInto(Connection& connection) {
    const std::size_t bound = kReadChunk + (connection.headParsed ? connection.framing.headBytes +
                                                                        connection.framing.bodyBytes
                                                                  : m_limits.maxHeadBytes);
    connection.wantsWrite = false;
    while (connection.in.size() < bound && !connection.peerClosed) {
        const IoResult result = connection.transport->read(m_scratch.data(), m_scratch.size());
        switch (result.status) {
        case IoStatus::Done: {
            std::string_view received(m_scratch.data(), result.bytes);
            if (!connection.requestStarted) {
                // Blank lines between requests are allowed and start nothing.
                const std::size_t first = received.find_first_not_of("\r\n");
                if (first == std::string_view::npos)
                    continue;
                received.remove_prefix(first);
                connection.requestStarted = true;
                connection.deadline = Clock::now() + m_options.requestTimeout;
            }
            const std::size_t othersHold = m_buffered - connection.buffered;
            if (othersHold + connection.in.size() + received.size() > m_options.bufferBudgetBytes)
                throw OverBufferBudget{};
            connection.in.append(received);
            continue;
        }
        case IoStatus::WantRead:
            return true;
        case IoStatus::WantWrite:
            connection.wantsWrite = true;
            return true;
        case IoStatus::Closed:
            connection.peerClosed = true;
            return true;
        case IoStatus::Failed:
            return false;
        }
    }
    return true;
}

void HttpServer::Reactor::advance(Connection& connection) {
    if (!connection.headParsed) {
        if (!holdsHeadEnd(connection)) {
            if (connection.in.size() >= m_limits.maxHeadBytes) {
                refuse(connection, 431, "the request head is larger than the server accepts");
            } else if (connection.peerClosed) {
                close(connection);
            } else {
                watch(connection, connection.wantsWrite ? EPOLLOUT : EPOLLIN);
            }
            return;
        }
        const HeadResult head =
            parseRequestHead(connection.in, m_limits, connection.request, connection.framing);
        if (head.state == HeadState::Refused) {
            refuse(connection, head.status, head.message);
            return;
        }
        if (head.state == HeadState::Incomplete) {
            // The head's end was seen, so only a head over the limit stays incomplete.
            refuse(connection, 431, "the request head is larger than the server accepts");
            return;
        }
        connection.headParsed = true;
        connection.request.remote_addr = connection.peer;
        connection.request.remote_port = connection.peerPort;
        httplib::Response early;
        if (m_routes.checkHead(connection.request, early)) {
            m_routes.log(connection.request, early, 0.0);
            sendAndLinger(connection, early);
            return;
        }
        const std::size_t whole = connection.framing.headBytes + connection.framing.bodyBytes;
        if (connection.framing.expectContinue && connection.in.size() < whole) {
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            // Best effort: a client that gets no interim answer sends its body anyway.
            connection.transport->write(kContinue.data(), kContinue.size());
        }
    }
    const std::size_t whole = connection.framing.headBytes + connection.framing.bodyBytes;
    if (connection.in.size() < whole) {
        if (connection.peerClosed)
            close(connection);
        else
            watch(connection, connection.wantsWrite ? EPOLLOUT : EPOLLIN);
        return;
    }
    connection.request.body.assign(connection.in, connection.framing.headBytes,
                                   connection.framing.bodyBytes);
    connection.in.erase(0, whole);
    recount(connection);
    if (connection.peerClosed)
        connection.framing.keepAlive = false;
    dispatch(connection);
}

void HttpServer::Reactor::dispatch(Connection& connection) {
    // A worker must be the connection's only user: one still watched would wake the
    // reactor while the worker writes to it.
    if (!unwatch(connection)) {
        close(connection);
        return;
    }
    // One request of any size is always taken; more wait until those in flight are done.
    const std::size_t body = connection.request.body.size();
    const std::size_t inFlight = m_inFlightBytes.load();
    if (inFlight > 0 && inFlight + body > m_options.inFlightBudgetBytes) {
        refuse(connection, 503,
               "the server is answering as many large requests as it may hold; try again");
        return;
    }
    m_inFlightBytes += body;
    connection.phase = Phase::Busy;
    connection.complete = Clock::now();
    m_workers->post([this, &connection] { serve(connection); });
}

void HttpServer::Reactor::refuse(Connection& connection, int status, const std::string& message) {
    httplib::Response response;
    m_routes.refuse(connection.request, response, status, message);
    if (status == 503)
        response.set_header("Retry-After", "1");
    m_routes.log(connection.request, response, 0.0);
    sendAndLinger(connection, response);
}

// The refusals are small; one non-blocking attempt sends them into an empty socket buffer.
void HttpServer::Reactor::sendAndLinger(Connection& connection, const httplib::Response& response) {
    std::string text = answerHead(connection.request, response, false);
    if (!connection.framing.head)
        text.append(response.body);
    std::string_view rest = text;
    while (!rest.empty()) {
        const IoResult result = connection.transport->write(rest.data(), rest.size());
        if (result.status != IoStatus::Done)
            break;
        rest.remove_prefix(result.bytes);
    }
    linger(connection);
}

void HttpServer::Reactor::linger(Connection& connection) {
    connection.transport->shutdownWrite();
    connection.phase = Phase::Lingering;
    connection.deadline = Clock::now() + kLinger;
    std::string().swap(connection.in);
    recount(connection);
    watch(connection, EPOLLIN);
}

void HttpServer::Reactor::takeReturned() {
    std::vector<std::pair<Connection*, bool>> returned;
    {
        std::lock_guard lock(m_returnedMutex);
        returned.swap(m_returned);
    }
    for (auto [connection, staysOpen] : returned) {
        if (m_stopping) {
            close(*connection);
            continue;
        }
        if (!staysOpen) {
            // Answered with "Connection: close": drop what the client may still send.
            linger(*connection);
            continue;
        }
        connection->phase = Phase::Reading;
        connection->headParsed = false;
        connection->scanned = 0;
        connection->request = httplib::Request{};
        connection->framing = RequestFraming{};
        const std::size_t first = connection->in.find_first_not_of("\r\n");
        connection->in.erase(0, first == std::string::npos ? connection->in.size() : first);
        connection->requestStarted = !connection->in.empty();
        connection->deadline = Clock::now() + (connection->requestStarted ? m_options.requestTimeout
                                                                          : m_options.idleTimeout);
        if (connection->in.empty() && connection->in.capacity() > kReadChunk)
            std::string().swap(connection->in);
        recount(*connection);
        // A pipelined request may already be here, in the buffer or inside TLS.
        receive(*connection);
    }
}

void HttpServer::Reactor::sweep() {
    const auto now = Clock::now();
    std::vector<Connection*> late;
    for (auto& [connection, owned] : m_connections)
        if (connection->phase != Phase::Busy && now >= connection->deadline)
            late.push_back(connection);
    for (Connection* connection : late) {
        if (connection->phase == Phase::Reading && connection->requestStarted)
            refuse(*connection, 408, "the request did not arrive in time");
        else
            close(*connection);
    }
}

namespace {

void logEpollRefusal(const char* what, const std::string& peer) {
    std::fprintf(stderr, "tessary-server: epoll refused to %s a connection from %s: %s\n", what,
                 peer.c_str(), std::strerror(errno));
}

} // namespace

void HttpServer::Reactor::watch(Connection& connection, std::uint32_t events) {
    if (connection.events == events)
        return;
    epoll_event event{events, {.ptr = &connection}};
    if (epoll_ctl(m_epoll, connection.events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD,
                  connection.transport->socket(), &event) != 0) {
        logEpollRefusal("watch", connection.peer);
        close(connection);
        return;
    }
    connection.events = events;
}

bool HttpServer::Reactor::unwatch(Connection& connection) {
    if (connection.events == 0)
        return true;
    if (epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.transport->socket(), nullptr) != 0) {
        logEpollRefusal("stop watching", connection.peer);
        return false;
    }
    connection.events = 0;
    return true;
}

void HttpServer::Reactor::close(Connection& connection) {
    // The socket's close below takes it out of the epoll set even when this removal failed.
    unwatch(connection);
    m_buffered -= connection.buffered;
    if (connection.counted) {
        auto open = m_perAddress.find(connection.peer);
        if (open != m_perAddress.end() && --open->second <= 0)
            m_perAddress.erase(open);
    }
    m_connections.erase(&connection);
}

void HttpServer::Reactor::serve(Connection& connection) {
    bool staysOpen = false;
    {
        httplib::Response response;
        m_routes.dispatch(connection.request, response);
        // The handler is done with the body, and what it built of it is gone.
        const std::size_t body = connection.request.body.size();
        std::string().swap(connection.request.body);
        m_inFlightBytes -= body;
        staysOpen = answerKeepsConnection(connection.framing, response) && !m_stopping;
        staysOpen = writeAnswer(*connection.transport, connection.request, connection.framing,
                                response, staysOpen, m_options.writeTimeout) &&
                    staysOpen;
        const std::chrono::duration<double, std::milli> took = Clock::now() - connection.complete;
        m_routes.log(connection.request, response, took.count());
    }
    {
        std::lock_guard lock(m_returnedMutex);
        m_returned.emplace_back(&connection, staysOpen);
    }
    wake();
}

HttpServer::HttpServer(const HttpRoutes& routes, HttpServerOptions options)
    : m_reactor(std::make_unique<Reactor>(routes, std::move(options))) {}

HttpServer::~HttpServer() = default;

int HttpServer::listen(const std::string& address, int port, std::string& error) {
    return m_reactor->listen(address, port, error);
}

void HttpServer::run() {
    m_reactor->run();
}

void HttpServer::stop() {
    m_reactor->stop();
}
