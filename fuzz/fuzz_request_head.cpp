// Request heads as the connection layer receives them, cut anywhere. The parser must never
// read past the bytes given, throw, or claim a head longer than what it saw; a refusal is
// always a 4xx or 505 with a message.
#include "server/connection/http_request_head.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HeadLimits limits;
    limits.maxHeadBytes = 4096;
    limits.maxHeaderLines = 32;
    limits.maxBodyBytes = 1 << 20;
    httplib::Request request;
    RequestFraming framing;
    const HeadResult result = parseRequestHead(bytes, limits, request, framing);
    switch (result.state) {
    case HeadState::Complete:
        if (framing.headBytes == 0 || framing.headBytes > size ||
            framing.bodyBytes > limits.maxBodyBytes || request.method.empty() ||
            request.path.empty())
            std::abort();
        break;
    case HeadState::Refused:
        if (result.message.empty() || result.status < 400 ||
            (result.status >= 500 && result.status != 505))
            std::abort();
        break;
    case HeadState::Incomplete: {
        // An over-long head is refused, never waited on.
        const std::size_t blanks = std::min(bytes.find_first_not_of("\r\n"), size);
        if (size - blanks >= limits.maxHeadBytes)
            std::abort();
        break;
    }
    }
    return 0;
}
