#pragma once

#include <cstddef>
#include <cstdint>
#include <httplib.h>
#include <string>
#include <string_view>

/// How far the request head parser may go before it refuses.
struct HeadLimits {
    std::size_t maxHeadBytes = std::size_t{16} * 1024;
    std::size_t maxHeaderLines = 100;
    std::uint64_t maxBodyBytes = std::uint64_t{64} << 20;
};

/// What a complete head says about the rest of its request.
struct RequestFraming {
    std::size_t headBytes = 0;   // bytes of the head, its blank line included
    std::uint64_t bodyBytes = 0; // Content-Length
    bool keepAlive = false;      // the connection stays open after the answer
    bool expectContinue = false; // the client waits for "100 Continue" before its body
    bool head = false;           // a HEAD request: the answer carries no body
};

enum class HeadState {
    Incomplete, // more bytes are needed; nothing is refused so far
    Complete,   // `request` and `framing` are filled
    Refused,    // `status` and `message` say why; the connection closes after the answer
};

struct HeadResult {
    HeadState state = HeadState::Incomplete;
    int status = 0;
    std::string message;
};

/// Parses an HTTP/1.0 or 1.1 request head at the start of `buffer` (the bytes received so
/// far) into `request` (method, target, decoded path, query params, version, headers) and
/// `framing`. Bodies are framed by Content-Length only: a Transfer-Encoding is refused
/// with 411, as is anything the parser cannot frame safely (two different lengths, a
/// length that is not a number). Never reads past `buffer`, never throws.
HeadResult parseRequestHead(std::string_view buffer, const HeadLimits& limits,
                            httplib::Request& request, RequestFraming& framing);

/// The standard reason phrase of a status ("Not Found"), or "Unknown".
const char* statusReason(int status);
