/*
 * Turns a finished httplib::Response into bytes on a Transport. writeAnswer is the path: it has
 * answerHead build the status line and headers, then sends the stored body or runs the content
 * provider through writeProvided. The framing in the head and the way the body is written both
 * follow from isChunked and streamsToClose, so a change to either must keep the two sides in step.
 * A false result from writeAnswer means that the connection can carry no further answer.
 */
#include "server/connection/http_answer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// These headers are worked out from the response itself; a handler's own copy beside them could
// give the client two contradictory lengths.
bool isFramingHeader(std::string_view name) {
    return equalsIgnoringCase(name, "Content-Length") ||
           equalsIgnoringCase(name, "Transfer-Encoding") || equalsIgnoringCase(name, "Connection");
}

// A CR or LF inside a name or value would end the header line early, and the rest would be read as
// another header or as the body.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool isChunked(const httplib::Response& response) {
    return response.content_provider_ && response.is_chunked_content_provider_;
}

// HTTP/1.0 knows no chunked coding: such a client reads the streamed answer to the close.
bool streamsToClose(const httplib::Request& request, const httplib::Response& response) {
    return isChunked(response) && request.version == "HTTP/1.0";
}

// Drives a content provider into the socket; the provider's sink writes each piece before
// it returns, so a slow client slows the provider instead of filling memory.
bool writeProvided(Transport& transport, httplib::Response& response, bool chunked,
                   std::chrono::milliseconds stall) {
    std::size_t offset = 0;
    bool done = false;
    bool broken = false;
    std::string frame;
    httplib::DataSink sink;
    sink.write = [&](const char* data, std::size_t size) {
        if (broken)
            return false;
        // An empty piece sent as a chunk would read "0\r\n\r\n", which is the end of the whole
        // body, so it is skipped.
        if (size == 0)
            return true;
        if (chunked) {
            // The size line is hexadecimal: a piece of 26 bytes starts with "1a\r\n". A 64-bit
            // size needs 16 digits at most, so with CRLF and the terminator 19 of the 24
            // characters are used.
            std::array<char, 24> length{};
            const int n = std::snprintf(length.data(), length.size(), "%zx\r\n", size);
            frame.assign(length.data(), static_cast<std::size_t>(n));
            frame.append(data, size);
            frame.append("\r\n");
            broken = !writeAll(transport, frame, stall);
        } else {
            broken = !writeAll(transport, std::string_view(data, size), stall);
        }
        offset += size;
        return !broken;
    };
    sink.is_writable = [&] { return !broken; };
    sink.done = [&] { done = true; };
    // A provider given a length stops at it; one without (a streamed row set) says when it
    // is done, whether its pieces go out chunked or, to an HTTP/1.0 client, until the close.
    const bool sized = !response.is_chunked_content_provider_;
    const std::size_t length = response.content_length_;
    // One call of the provider may write less than is left. With a length of 100 and 60 bytes
    // written, the next call gets offset 60 and length 40. The offset counts body bytes, not chunk
    // framing.
    while (!done && !broken) {
        if (sized && offset >= length)
            break;
        if (!response.content_provider_(offset, sized ? length - offset : 0, sink))
            return false;
    }
    if (broken)
        return false;
    // The zero-size chunk is sent after the provider has finished without error, so a client can
    // tell a whole answer from a broken one.
    if (chunked && !writeAll(transport, "0\r\n\r\n", stall))
        return false;
    // The library hands this flag to the response's resource releaser when the response is
    // destroyed.
    response.content_provider_success_ = true;
    return true;
}

} // namespace

bool answerKeepsConnection(const RequestFraming& framing, const httplib::Response& response) {
    if (!framing.keepAlive)
        return false;
    for (std::size_t i = 0, n = response.get_header_value_count("Connection"); i < n; ++i)
        if (equalsIgnoringCase(response.get_header_value("Connection", i), "close"))
            return false;
    return true;
}

std::string answerHead(const httplib::Request& request, const httplib::Response& response,
                       bool keepAlive) {
    // A body that ends with the connection cannot leave it open, whatever the caller passed.
    if (streamsToClose(request, response))
        keepAlive = false;
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + ' ' +
                       statusReason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        if (isFramingHeader(name) || hasLineBreak(name) || hasLineBreak(value))
            continue;
        head.append(name).append(": ").append(value).append("\r\n");
    }
    if (isChunked(response)) {
        if (!streamsToClose(request, response))
            head.append("Transfer-Encoding: chunked\r\n");
    } else {
        // For a HEAD request this is still the length of the stored body, though writeAnswer does
        // not send that body.
        const std::size_t length =
            response.content_provider_ ? response.content_length_ : response.body.size();
        head.append("Content-Length: ").append(std::to_string(length)).append("\r\n");
    }
    // HTTP/1.1 keeps the connection by default, so nothing is said then; a 1.0 client has to be
    // told.
    if (!keepAlive)
        head.append("Connection: close\r\n");
    else if (request.version == "HTTP/1.0")
        head.append("Connection: keep-alive\r\n");
    head.append("\r\n");
    return head;
}

bool writeAnswer(Transport& transport, const httplib::Request& request,
                 const RequestFraming& framing, httplib::Response& response, bool keepAlive,
                 std::chrono::milliseconds stall) {
    std::string head = answerHead(request, response, keepAlive);
    if (framing.head)
        return writeAll(transport, head, stall);
    if (response.content_provider_) {
        if (!writeAll(transport, head, stall))
            return false;
        // An answer streamed to the close gives false even when all of it was written, because the
        // close is what tells the client that the body is over.
        return writeProvided(transport, response,
                             isChunked(response) && !streamsToClose(request, response), stall) &&
               !streamsToClose(request, response);
    }
    // A small answer leaves in one write, head and body together.
    constexpr std::size_t kJoinBelow = std::size_t{64} * 1024;
    // A body of 65,535 bytes is copied behind the head; one of 65,536 goes out in a second write,
    // without the copy.
    if (response.body.size() < kJoinBelow) {
        head.append(response.body);
        return writeAll(transport, head, stall);
    }
    return writeAll(transport, head, stall) && writeAll(transport, response.body, stall);
}
