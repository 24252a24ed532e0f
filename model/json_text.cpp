#include "model/json_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Per byte: 0 when it passes through, else the letter after the backslash ('u' for \u00XX).
// One table load per byte scans faster than the comparisons it replaces.
constexpr std::array<char, 256> escapeLetters() {
    std::array<char, 256> letters{};
    for (std::size_t c = 0; c < 0x20; ++c)
        letters[c] = 'u';
    letters['"'] = '"';
    letters['\\'] = '\\';
    letters['\n'] = 'n';
    letters['\r'] = 'r';
    letters['\t'] = 't';
    letters['\b'] = 'b';
    letters['\f'] = 'f';
    return letters;
}

constexpr std::array<char, 256> kEscapeLetter = escapeLetters();

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // Plain runs go out in one append each; most texts are a single run.
    const char* plain = text.data();
    const char* const end = plain + text.size();
    for (const char* p = plain; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const char letter = kEscapeLetter[c];
        if (letter == 0)
            continue;
        out.append(plain, static_cast<std::size_t>(p - plain));
        plain = p + 1;
        if (letter == 'u') {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F]};
            out.append(escape, sizeof escape);
        } else {
            const char escape[] = {'\\', letter};
            out.append(escape, sizeof escape);
        }
    }
    out.append(plain, static_cast<std::size_t>(end - plain));
    out.push_back('"');
}

void appendJsonKey(std::string& out, std::string_view key) {
    appendJsonString(out, key);
    out.push_back(':');
}

void appendJsonInt(std::string& out, std::int64_t value) {
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void appendJsonDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    out.append(text);
    // Keep a float a float for readers that tell JSON integers from numbers.
    if (text.find_first_of(".e") == std::string_view::npos)
        out.append(".0");
}
