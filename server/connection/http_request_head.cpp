/*
 * Parses a request head from the bytes received so far and keeps no state between calls: an
 * unfinished head gives Incomplete, and the next call starts again from the front of a longer
 * buffer. LineReader cuts the text into lines, parseRequestLine takes the first, and
 * parseRequestHead checks and stores the headers. readFraming comes last, as it needs the complete
 * set of headers and adjusts the keepAlive default that the request line set. A refusal ends the
 * parse at once with its status, and request and framing may then be partly filled.
 */
#include "server/connection/http_request_head.h"

#include <algorithm>
#include <charconv>

namespace {

// Spaces, colons, control characters and bytes above 127 are not token characters, so a method or
// header name holding one is refused.
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Only spaces and tabs go. A stray CR at the end of a value stays, so that the control character
// check still sees it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX sequences decoded; in a query, '+' is a space. A malformed escape stays as it is.
std::string percentDecoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a '%' in the last two places is copied as it
        // is. "%41" gives 4 * 16 + 1 = 65, the letter A. Decoded output is not decoded again:
        // "%2541" becomes "%41".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (plusIsSpace && text[i] == '+') {
            out.push_back(' ');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The text is split before it is decoded, so "%26" and "%3D" stay part of a name or value.
// "a=1&&b" gives a with "1" and b with an empty value, and "k=x=y" gives k the value "x=y". A
// repeated name keeps all its values, as Params is a multimap.
void parseQuery(std::string_view query, httplib::Params& params) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        params.emplace(percentDecoded(pair.substr(0, equals), true),
                       equals == std::string_view::npos
                           ? std::string{}
                           : percentDecoded(pair.substr(equals + 1), true));
    }
}

// Does a comma-separated header value hold `token`?
bool listHasToken(std::string_view list, std::string_view token) {
    // Whole elements are compared: "keep-alive, Close" holds close, while "closed" does not.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (equalsIgnoringCase(trimmed(list.substr(0, comma)), token))
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

HeadResult refused(int status, std::string message) {
    return {HeadState::Refused, status, std::move(message)};
}

// The head's lines, each without its line end (CRLF, or a bare LF from a lax client).
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    // False when no whole line is left.
    bool next(std::string_view& line) {
        // An unfinished last line is not handed out and the position stays put. "GET /
        // HTTP/1.1\r\nHo" yields one line of 14 characters, moves the position to 16, and then
        // gives false.
        const std::size_t end = m_text.find('\n', m_position);
        if (end == std::string_view::npos)
            return false;
        line = m_text.substr(m_position, end - m_position);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_position = end + 1;
        return true;
    }
    std::size_t position() const { return m_position; }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

HeadResult parseRequestLine(std::string_view line, httplib::Request& request,
                            RequestFraming& framing) {
    // Splitting at the first and the last space leaves any further space inside the target, where
    // the check below refuses it: "GET /a b HTTP/1.1" has the target "/a b". With a single space
    // the two positions are equal and a part is missing.
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
        return refused(400, "the request line is not METHOD TARGET VERSION");
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method))
        return refused(400, "the request method is not a name");
    // Only a target that begins with '/' passes, so the "*" and absolute URL forms get 400.
    if (target.empty() || target.front() != '/' ||
        std::any_of(target.begin(), target.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
        return refused(400, "the request target is not a path");
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9')
        return refused(400, "the request line does not end in an HTTP version");
    // A well-formed version such as HTTP/2.0 gets this far and is answered 505, not 400.
    if (version[5] != '1')
        return refused(505, "only HTTP/1.0 and HTTP/1.1 are served");
    request.method = std::string(method);
    request.target = std::string(target);
    request.version = std::string(version);
    // The query is cut off before decoding, so an encoded "%3F" stays in the path. A '+' in the
    // path is kept as a plus.
    const std::size_t question = target.find('?');
    request.path = percentDecoded(target.substr(0, question), false);
    if (question != std::string_view::npos)
        parseQuery(target.substr(question + 1), request.params);
    framing.head = method == "HEAD";
    // HTTP/1.1 keeps the connection unless told otherwise; 1.0 only when asked to.
    framing.keepAlive = version[7] != '0';
    return {HeadState::Complete, 0, {}};
}

HeadResult readFraming(const httplib::Request& request, const HeadLimits& limits,
                       RequestFraming& framing) {
    if (request.has_header("Transfer-Encoding"))
        return refused(411, "send the body with a Content-Length");
    const std::size_t lengths = request.get_header_value_count("Content-Length");
    for (std::size_t i = 0; i < lengths; ++i) {
        const std::string text = request.get_header_value("Content-Length", i);
        std::uint64_t length = 0;
        // from_chars takes no sign, space or prefix, and stops at the first character that is not
        // a digit, so "12abc" ends early and gets 400. A number too large for 64 bits is read to
        // its end and reported as out of range, which leads to 413 below.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
        if (text.empty() || end != text.data() + text.size() || ec == std::errc::invalid_argument)
            return refused(400, "the Content-Length is not a number");
        if (ec == std::errc::result_out_of_range || length > limits.maxBodyBytes)
            return refused(413, "the body is larger than the server accepts");
        // Repeated equal lengths are accepted: 5 and 5 give 5, while 5 and 6 leave the end of the
        // body in doubt and get 400.
        if (i > 0 && length != framing.bodyBytes)
            return refused(400, "the request has two different Content-Lengths");
        framing.bodyBytes = length;
    }
    // Within one value close is tested first and wins over keep-alive. With neither present, the
    // default from the HTTP version stands.
    for (std::size_t i = 0, n = request.get_header_value_count("Connection"); i < n; ++i) {
        const std::string value = request.get_header_value("Connection", i);
        if (listHasToken(value, "close"))
            framing.keepAlive = false;
        else if (listHasToken(value, "keep-alive"))
            framing.keepAlive = true;
    }
    if (request.has_header("Expect")) {
        if (!equalsIgnoringCase(trimmed(request.get_header_value("Expect")), "100-continue"))
            return refused(417, "the only expectation served is 100-continue");
        // An HTTP/1.0 client does not know the interim answer, and without a body there is nothing
        // to wait for.
        framing.expectContinue = request.version == "HTTP/1.1" && framing.bodyBytes > 0;
    }
    return {HeadState::Complete, 0, {}};
}

} // namespace

HeadResult parseRequestHead(std::string_view buffer, const HeadLimits& limits,
                            httplib::Request& request, RequestFraming& framing) {
    // Blank lines before a request line are skipped, as a client may send one after a body.
    std::size_t start = 0;
    while (start < buffer.size() && (buffer[start] == '\r' || buffer[start] == '\n'))
        ++start;
    // The head limit counts from the first byte after the blank lines. The text is cut at that
    // limit, so a missing line end means one of two things: with a limit of 16,384, a text of
    // 16,383 bytes may still grow and is Incomplete, while one of 16,384 bytes is refused with
    // 431.
    const std::string_view text =
        buffer.substr(start, std::min(buffer.size() - start, limits.maxHeadBytes));
    LineReader lines(text);
    std::string_view line;
    if (!lines.next(line))
        return text.size() >= limits.maxHeadBytes
                   ? refused(431, "the request head is larger than the server accepts")
                   : HeadResult{};
    // Both are reset because the caller may parse the same head again with more bytes, and the
    // headers of the earlier try would otherwise be stored twice.
    request = httplib::Request{};
    framing = RequestFraming{};
    if (HeadResult result = parseRequestLine(line, request, framing);
        result.state != HeadState::Complete)
        return result;
    std::size_t headerLines = 0;
    while (true) {
        if (!lines.next(line))
            return text.size() >= limits.maxHeadBytes
                       ? refused(431, "the request head is larger than the server accepts")
                       : HeadResult{};
        if (line.empty())
            break;
        // The count is raised before the test, so with a limit of 100 the 101st header line is
        // refused.
        if (++headerLines > limits.maxHeaderLines)
            return refused(431, "the request has more header lines than the server accepts");
        if (line.front() == ' ' || line.front() == '\t')
            return refused(400, "folded header lines are not accepted");
        // The name must run right up to the colon: "Host : x" fails, because the space is not a
        // token character.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return refused(400, "a header line is not NAME: VALUE");
        const std::string_view value = trimmed(line.substr(colon + 1));
        // The line's own CR is already gone, so one found here stands inside the value, where
        // another reader could take it for a line end.
        if (std::any_of(value.begin(), value.end(), [](char c) { return c == '\0' || c == '\r'; }))
            return refused(400, "a header value holds a control character");
        // Headers of the same name are kept as separate entries, which lets readFraming compare
        // repeated lengths.
        request.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
    // The skipped blank bytes are counted too, since the caller finds the body from the front of
    // its own buffer: 2 skipped bytes and a head of 40 give 42.
    framing.headBytes = start + lines.position();
    return readFraming(request, limits, framing);
}

// The result points to a string literal, so it stays valid and must not be freed. A status without
// an entry still gets a complete status line.
const char* statusReason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 417:
        return "Expectation Failed";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}
