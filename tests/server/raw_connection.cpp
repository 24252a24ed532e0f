#include "tests/server/raw_connection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawConnection::RawConnection(const std::string& host, int port) {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &address.sin_addr);
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(m_socket);
        m_socket = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_socket >= 0)
        close(m_socket);
}

bool RawConnection::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (m_socket >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return m_socket >= 0;
}

bool RawConnection::fill(std::chrono::steady_clock::time_point deadline) {
    if (m_eof || m_socket < 0)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{m_socket, POLLIN, 0};
    if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
        return false;
    std::array<char, 65536> buffer{};
    const ssize_t n = recv(m_socket, buffer.data(), buffer.size(), 0);
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    m_in.append(buffer.data(), static_cast<std::size_t>(n));
    return true;
}

RawAnswer RawConnection::readAnswer(std::chrono::milliseconds wait, bool headOnly) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::size_t headEnd = 0;
    while ((headEnd = m_in.find("\r\n\r\n")) == std::string::npos)
        if (!fill(deadline))
            return {};
    RawAnswer answer;
    const std::string head = m_in.substr(0, headEnd);
    answer.status = std::atoi(head.substr(head.find(' ') + 1, 3).c_str());
    std::size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos && lineStart + 2 < head.size()) {
        const std::size_t lineEnd = head.find("\r\n", lineStart + 2);
        const std::string line = head.substr(lineStart + 2, lineEnd - lineStart - 2);
        const std::size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        answer.headers[name] =
            colon == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', colon + 1));
        lineStart = lineEnd;
    }
    std::size_t length = 0;
    if (!headOnly && answer.headers.count("content-length"))
        length = std::stoul(answer.headers["content-length"]);
    while (m_in.size() < headEnd + 4 + length)
        if (!fill(deadline))
            return {};
    answer.body = m_in.substr(headEnd + 4, length);
    m_in.erase(0, headEnd + 4 + length);
    return answer;
}

bool RawConnection::closedByServer(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!m_eof)
        if (!fill(deadline) && !m_eof)
            return false;
    return true;
}

bool RawConnection::readToClose(std::string& received, std::chrono::milliseconds wait) {
    const bool closed = closedByServer(wait);
    received = std::move(m_in);
    m_in.clear();
    return closed;
}

std::string rawPost(const std::string& path, const std::string& body,
                    const std::string& extraHeaders) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: localhost\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n" + extraHeaders + "\r\n" + body;
}
