#include "model/integer_text.h"

#include <charconv>

std::optional<std::int64_t> parseWholeInteger(std::string_view text) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        start = text.size();
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign but not a plus sign, and never a sign after a plus.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::string invalidIntegerMessage(std::string_view text) {
    std::string message = "\"";
    message.append(text);
    message.append("\" is an invalid integer");
    return message;
}
