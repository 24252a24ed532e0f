#pragma once

#include <chrono>
#include <map>
#include <string>

// One TCP connection to a test server driven byte by byte, for what an HTTP client library
// would not send: dripped heads, pipelined requests, malformed framing.
struct RawAnswer {
    int status = 0; // 0: no whole answer before the deadline or the close
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

class RawConnection {
public:
    RawConnection(const std::string& host, int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_socket >= 0; }
    bool send(const std::string& bytes);
    /// Reads one answer framed by Content-Length (a HEAD answer has no body when
    /// `headOnly`), waiting at most `wait`.
    RawAnswer readAnswer(std::chrono::milliseconds wait = std::chrono::seconds(30),
                         bool headOnly = false);
    /// True when the server closes the connection (or resets it) within `wait`, once any
    /// bytes still to come are read.
    bool closedByServer(std::chrono::milliseconds wait = std::chrono::seconds(30));
    /// Everything the server sends until it closes the connection; false when it has not
    /// closed it within `wait`.
    bool readToClose(std::string& received,
                     std::chrono::milliseconds wait = std::chrono::seconds(30));

private:
    bool fill(std::chrono::steady_clock::time_point deadline);

    int m_socket = -1;
    std::string m_in;
    bool m_eof = false;
};

/// "POST PATH HTTP/1.1" with a Host, the body's length and the extra header lines given
/// (each ending in \r\n).
std::string rawPost(const std::string& path, const std::string& body,
                    const std::string& extraHeaders = {});
