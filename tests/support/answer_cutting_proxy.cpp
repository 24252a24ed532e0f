#include "tests/support/answer_cutting_proxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct AnswerCuttingProxy::State {
    std::string serverHost;
    int serverPort = 0;
    int listening = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    struct Arming {
        std::string line;
        int count = 0;
        std::size_t pass = 0;
        std::string replacement; // an answer of the test's own, sent in place of the server's
    };
    std::vector<Arming> armings;
    std::atomic<int> cut{0};
    std::vector<std::thread> threads;
    std::thread acceptor;

    // The arming this request matches, counted off; none when it is to pass unchanged.
    std::optional<Arming> takeCut(const std::string& head) {
        std::lock_guard lock(mutex);
        for (Arming& arming : armings)
            if (arming.count > 0 && head.compare(0, arming.line.size(), arming.line) == 0) {
                --arming.count;
                return arming;
            }
        return std::nullopt;
    }
};

namespace {

int connectTo(const std::string& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// One client connection: bytes both ways until either side closes. A request marked for
// cutting switches the connection to dropping what the server sends; the client's side is
// closed once the armed part of the server's answer has been passed on (as soon as the
// answer begins to arrive, when that is none), so the server has taken the request in full
// and acted on it.
void relay(std::shared_ptr<AnswerCuttingProxy::State> state, int client) {
    const int server = connectTo(state->serverHost, state->serverPort);
    if (server < 0) {
        ::close(client);
        return;
    }
    bool cutting = false;
    std::size_t passLeft = 0;
    std::string replacement;
    bool atRequestStart = true;
    char buffer[65536];
    while (!state->stopping) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, 2, 200) <= 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            // The client sends its requests one after another on a kept connection; a new
            // request begins where the previous answer has been passed on.
            if (atRequestStart) {
                if (auto arming =
                        state->takeCut(std::string(buffer, static_cast<std::size_t>(got)))) {
                    cutting = true;
                    passLeft = arming->pass;
                    replacement = std::move(arming->replacement);
                }
            }
            atRequestStart = false;
            if (!sendAll(server, buffer, static_cast<std::size_t>(got)))
                break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            if (cutting && !replacement.empty()) {
                sendAll(client, replacement.data(), replacement.size());
                ++state->cut;
                break;
            }
            if (cutting) {
                const std::size_t passed = std::min(passLeft, static_cast<std::size_t>(got));
                passLeft -= passed;
                const bool sent = passed == 0 || sendAll(client, buffer, passed);
                if (passLeft == 0 || !sent) {
                    ++state->cut;
                    break;
                }
                continue;
            }
            atRequestStart = true;
            if (!sendAll(client, buffer, static_cast<std::size_t>(got)))
                break;
        }
    }
    ::close(server);
    ::close(client);
}

} // namespace

AnswerCuttingProxy::AnswerCuttingProxy(std::string serverHost, int serverPort)
    : m_state(std::make_shared<State>()) {
    m_state->serverHost = std::move(serverHost);
    m_state->serverPort = serverPort;
    m_state->listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_state->listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_state->listening, 64) != 0 ||
        ::getsockname(m_state->listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error(std::string("the proxy cannot listen: ") + std::strerror(errno));
    m_state->port = ntohs(address.sin_port);
    m_state->acceptor = std::thread([state = m_state] {
        while (!state->stopping) {
            pollfd fd{state->listening, POLLIN, 0};
            if (::poll(&fd, 1, 200) <= 0)
                continue;
            const int client = ::accept(state->listening, nullptr, nullptr);
            if (client < 0)
                continue;
            std::lock_guard lock(state->mutex);
            state->threads.emplace_back(relay, state, client);
        }
    });
}

AnswerCuttingProxy::~AnswerCuttingProxy() {
    m_state->stopping = true;
    m_state->acceptor.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_state->mutex);
        threads.swap(m_state->threads);
    }
    for (auto& thread : threads)
        thread.join();
    ::close(m_state->listening);
}

int AnswerCuttingProxy::port() const {
    return m_state->port;
}

void AnswerCuttingProxy::cutAnswersOf(std::string requestLine, int count, std::size_t passBytes) {
    std::lock_guard lock(m_state->mutex);
    m_state->armings.push_back({std::move(requestLine), count, passBytes, {}});
}

void AnswerCuttingProxy::replaceAnswerOf(std::string requestLine, std::string body) {
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    std::lock_guard lock(m_state->mutex);
    m_state->armings.push_back({std::move(requestLine), 1, 0, std::move(answer)});
}

int AnswerCuttingProxy::answersCut() const {
    return m_state->cut;
}
