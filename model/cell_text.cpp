#include "model/cell_text.h"

#include <charconv>
#include <cstdio>

std::string formatInteger(std::int64_t value) { return std::to_string(value); }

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
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}
