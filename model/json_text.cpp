#include "model/json_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr char kUtf8Lead = 'x';

// Per byte: 0 when it passes through, kUtf8Lead for a byte of a multi-byte sequence, else
// the letter after the backslash ('u' for \u00XX). One table load per byte scans faster
// than the comparisons it replaces.
constexpr std::array<char, 256> escapeLetters() {
    std::array<char, 256> letters{};
    for (std::size_t c = 0; c < 0x20; ++c)
        letters[c] = 'u';
    for (std::size_t c = 0x80; c < 0x100; ++c)
        letters[c] = kUtf8Lead;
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

struct Utf8Sequence {
    std::size_t length; // bytes taken: the whole sequence, or its maximal ill-formed part
    bool wellFormed;
};

// The sequence that starts at `p`, checked by the table of well-formed UTF-8 byte sequences:
// no overlong forms, no surrogates, nothing past U+10FFFF.
Utf8Sequence utf8Sequence(const char* p, const char* end) {
    const auto lead = static_cast<unsigned char>(*p);
    std::size_t continuations = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i <= continuations; ++i) {
        if (p + i == end)
            return {i, false};
        const auto next = static_cast<unsigned char>(p[i]);
        if (next < low || next > high)
            return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {continuations + 1, true};
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // Plain runs go out in one append each; most texts are a single run.
    const char* plain = text.data();
    const char* const end = plain + text.size();
    for (const char* p = plain; p != end;) {
        const auto c = static_cast<unsigned char>(*p);
        const char letter = kEscapeLetter[c];
        if (letter == 0) {
            ++p;
            continue;
        }
        if (letter == kUtf8Lead) {
            const Utf8Sequence sequence = utf8Sequence(p, end);
            if (!sequence.wellFormed) {
                out.append(plain, static_cast<std::size_t>(p - plain));
                out.append("\xEF\xBF\xBD"); // U+FFFD REPLACEMENT CHARACTER
                plain = p + sequence.length;
            }
            p += sequence.length;
            continue;
        }
        out.append(plain, static_cast<std::size_t>(p - plain));
        plain = ++p;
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
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(result.ptr - buffer.data()));
    out.append(text);
    // Keep a float a float for readers that tell JSON integers from numbers.
    if (text.find_first_of(".e") == std::string_view::npos)
        out.append(".0");
}
