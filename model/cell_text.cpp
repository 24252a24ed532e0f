#include "model/cell_text.h"

#include <charconv>
#include <cstdio>

std::string formatInteger(std::int64_t value) {
    return std::to_string(value);
}

std::string timeStampSortText(TTimeLog value) {
    if (!hasDate(value))
        return "1899-12-30";
    const DateTimeParts p = unpackTimeLog(value);
    char text[32];
    if (p.hour == 0 && p.minute == 0 && p.second == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day,
                      p.hour, p.minute, p.second);
    return text;
}

std::string formatTimeStamp(TTimeLog value) {
    return value < 1 ? std::string{} : timeStampSortText(value);
}

std::string formatDistance(double value) {
    // to_chars never reads the C locale, so a desktop locale with "," cannot leak in.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

namespace {

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

bool isMultiLine(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string oneLineText(std::string_view text) {
    if (!isMultiLine(text))
        return std::string(text);
    std::string_view shown;
    bool found = false;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        if (!isBlank(line)) {
            if (found)
                return std::string(shown) + "\xE2\x80\xA6"; // U+2026, the ellipsis
            shown = line;
            found = true;
        }
        if (end == std::string_view::npos)
            break;
        // CR LF is one break; a lone CR or LF is one too.
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return std::string(shown);
}
