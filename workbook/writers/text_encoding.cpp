/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and tests whether text is well formed or
 * narrow enough for one byte per character. Non-ASCII UTF-8 is read through nextCodePoint and
 * UTF-8 output is built by appendUtf8, while ASCII input bytes skip the decoder. The conversions
 * report no errors: what cannot be represented becomes U+FFFD, or '?' in Windows-1252. No state is
 * kept between calls, so they may come in any order.
 */
#include "workbook/writers/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Also a legal character in its own right, so getting it back from nextCodePoint does not by
// itself prove bad input.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and advances past it; ill-formed sequences yield U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    // The caller must ensure pos < text.size(), as the lead byte is read unchecked. A call always
    // advances pos by at least one, which is what ends the callers' loops. The cast keeps bytes
    // from 0x80 up from turning negative where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs a sequence of this length; a lower result is an overlong form.
    // C0 80 decodes to 0, which is below 0x80, and is replaced.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte without a lead (0x80 to 0xBF) or a byte from 0xF8 up: one byte is
        // consumed and replaced.
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
            // Skips only the bytes accepted so far, so the byte that broke the sequence is decoded
            // next on its own. For E2 41, pos moves by one and the 'A' survives.
            pos += i;
            return kReplacement;
        }
        // Six more bits per continuation byte: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacement;
    return value;
}

// The characters Windows-1252 places at 0x80 to 0x9F (0 where the code page has none).
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char toWindows1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // The position in the table is the offset from 0x80: U+2122 is at index 25 and becomes 0x99.
    // Code points U+0080 to U+009F are not in the table and end as '?'.
    const auto found = std::find(kWindows1252High.begin(), kWindows1252High.end(), codePoint);
    if (codePoint != 0 && found != kWindows1252High.end())
        return static_cast<char>(0x80 + (found - kWindows1252High.begin()));
    return '?';
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8, std::size_t maxUnits) {
    std::u16string out;
    out.reserve(std::min(utf8.size(), maxUnits));
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            if (out.size() >= maxUnits)
                break;
            out.push_back(static_cast<char16_t>(utf8[pos++]));
            continue;
        }
        const char32_t codePoint = nextCodePoint(utf8, pos);
        if (codePoint >= 0x10000) {
            // With one unit of room left, the pair is dropped and the conversion ends there, even
            // if a later character would still fit.
            if (out.size() + 2 > maxUnits)
                break;
            // U+1F600 leaves the offset 0xF600: its upper bits 0x3D give D83D, its lower ten bits
            // 0x200 give DE00.
            const char32_t offset = codePoint - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            if (out.size() >= maxUnits)
                break;
            out.push_back(static_cast<char16_t>(codePoint));
        }
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(utf8.size(), maxBytes));
    std::size_t pos = 0;
    // Each code point yields exactly one byte, so maxBytes is a limit in characters too.
    while (pos < utf8.size() && out.size() < maxBytes) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80)
            out.push_back(utf8[pos++]);
        else
            out.push_back(toWindows1252(nextCodePoint(utf8, pos)));
    }
    return out;
}

bool FitsInLatin1(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x100; });
}

namespace {

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) +
                                (char32_t{utf16[i + 1]} - 0xDC00));
            // The low surrogate was used up with its partner; without this step it would be read
            // again as an unpaired one.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Only this unit is replaced; the next one is examined afresh and may start a valid
            // pair.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        // The bytes EF BF BD are a properly encoded U+FFFD and must pass; the same result from
        // other bytes means the decoder rejected them.
        if (nextCodePoint(text, pos) == kReplacement && text.substr(start, 3) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its Unicode code point, so only this
        // range needs the table.
        if (code >= 0x80 && code < 0xA0)
            appendUtf8(out, kWindows1252High[code - 0x80] != 0 ? kWindows1252High[code - 0x80]
                                                               : kReplacement);
        else
            appendUtf8(out, code);
    }
    return out;
}
