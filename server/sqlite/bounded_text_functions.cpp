#include "server/sqlite/bounded_text_functions.h"

#include "server/sqlite/sqlite_db.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

std::string_view textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)))
                : std::string_view();
}

// Where `needle` first occurs in `haystack` at or after `from`, in linear time (memmem).
std::size_t findBytes(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (from > haystack.size())
        return std::string_view::npos;
    const void* found =
        ::memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data())
                 : std::string_view::npos;
}

// instr(X, Y) as SQLite answers it: the 1-based place of Y's first occurrence in X, counted
// in characters (in bytes when both are blobs), 0 when there is none, 1 for an empty Y.
void instrFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const int haystackType = sqlite3_value_type(argv[0]);
    const int needleType = sqlite3_value_type(argv[1]);
    if (haystackType == SQLITE_NULL || needleType == SQLITE_NULL)
        return;
    const bool bytes = haystackType == SQLITE_BLOB && needleType == SQLITE_BLOB;
    // A blob beside a text is read as text; copies keep the arguments' own types untouched.
    sqlite3_value* haystackValue = sqlite3_value_dup(argv[0]);
    sqlite3_value* needleValue = sqlite3_value_dup(argv[1]);
    std::string_view haystack, needle;
    if (bytes) {
        haystack = {static_cast<const char*>(sqlite3_value_blob(haystackValue)),
                    static_cast<std::size_t>(sqlite3_value_bytes(haystackValue))};
        needle = {static_cast<const char*>(sqlite3_value_blob(needleValue)),
                  static_cast<std::size_t>(sqlite3_value_bytes(needleValue))};
    } else {
        haystack = textOf(haystackValue);
        needle = textOf(needleValue);
    }
    std::int64_t place = 1;
    if (!needle.empty()) {
        std::size_t at = std::string_view::npos;
        if (!bytes && isContinuation(static_cast<unsigned char>(needle[0]))) {
            // Text is searched at character starts only, and past the first place no
            // character starts with this byte.
            if (haystack.substr(0, needle.size()) == needle)
                at = 0;
        } else {
            at = findBytes(haystack, needle, 0);
        }
        if (at == std::string_view::npos) {
            place = 0;
        } else if (bytes) {
            place = static_cast<std::int64_t>(at) + 1;
        } else {
            for (std::size_t i = 1; i < at; ++i)
                place += isContinuation(static_cast<unsigned char>(haystack[i])) ? 0 : 1;
            place += at > 0 ? 1 : 0;
        }
    }
    sqlite3_value_free(haystackValue);
    sqlite3_value_free(needleValue);
    sqlite3_result_int64(context, place);
}

int lengthLimit(sqlite3_context* context) {
    return sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
}

// replace(X, Y, Z) as SQLite answers it: every Y in X replaced by Z, searched left to right.
void replaceFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const std::string_view text = textOf(argv[0]);
    const std::string_view pattern = textOf(argv[1]);
    if (pattern.empty() || pattern[0] == '\0') {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return;
    const std::string_view replacement = textOf(argv[2]);
    const std::size_t limit = static_cast<std::size_t>(lengthLimit(context));
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = findBytes(text, pattern, from);
        const std::size_t end = at == std::string_view::npos ? text.size() : at;
        if (out.size() + (end - from) > limit)
            return sqlite3_result_error_toobig(context);
        out.append(text, from, end - from);
        if (at == std::string_view::npos)
            break;
        if (out.size() + replacement.size() > limit)
            return sqlite3_result_error_toobig(context);
        out.append(replacement);
        from = at + pattern.size();
    }
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A trim set's characters as SQLite splits them (a byte, and after a byte of 0xC0 or more
// the continuation bytes that follow it), once each in the set's order, grouped by their
// first byte and by their last. A character at a text's start can only be one of the group
// of its first byte, one at its end one of the group of its last byte: searching that group
// in order finds the first match in the set's order, as SQLite's search of the whole set does.
class TrimSet {
public:
    explicit TrimSet(std::string_view set) {
        std::vector<std::string_view> characters;
        for (std::size_t at = 0; at < set.size();) {
            std::size_t end = at + 1;
            if (static_cast<unsigned char>(set[at]) >= 0xC0)
                while (end < set.size() && isContinuation(static_cast<unsigned char>(set[end])))
                    ++end;
            const std::string_view character = set.substr(at, end - at);
            if (std::find(characters.begin(), characters.end(), character) == characters.end())
                characters.push_back(character);
            at = end;
        }
        std::array<std::int64_t, 256> firstBytes{}, lastBytes{};
        for (std::string_view character : characters) {
            const auto first = static_cast<unsigned char>(character.front());
            const auto last = static_cast<unsigned char>(character.back());
            m_byFirst[first].push_back(character);
            m_byLast[last].push_back(character);
            firstBytes[first] += static_cast<std::int64_t>(character.size());
            lastBytes[last] += static_cast<std::int64_t>(character.size());
            m_worstGroupBytes = std::max({m_worstGroupBytes, firstBytes[first], lastBytes[last]});
        }
    }

    // The most bytes compared for one character of the text.
    std::int64_t worstGroupBytes() const { return m_worstGroupBytes; }

    // The length of the set's character that `text` starts with (ends with), or 0.
    std::size_t leading(std::string_view text) const {
        for (std::string_view character : m_byFirst[static_cast<unsigned char>(text.front())])
            if (text.substr(0, character.size()) == character)
                return character.size();
        return 0;
    }
    std::size_t trailing(std::string_view text) const {
        for (std::string_view character : m_byLast[static_cast<unsigned char>(text.back())])
            if (text.size() >= character.size() &&
                text.substr(text.size() - character.size()) == character)
                return character.size();
        return 0;
    }

private:
    std::array<std::vector<std::string_view>, 256> m_byFirst, m_byLast;
    std::int64_t m_worstGroupBytes = 0;
};

enum TrimSides { kLeft = 1, kRight = 2, kBoth = 3 };

template <int sides> void trimFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::string_view text = textOf(argv[0]);
    std::string_view set = " ";
    if (argc == 2) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
            return;
        set = textOf(argv[1]);
    }
    if (!set.empty()) {
        const TrimSet trimSet(set);
        if (static_cast<std::int64_t>(text.size()) * trimSet.worstGroupBytes() >
            kMaxCallComparisons)
            return sqlite3_result_error(
                context, "the trim set has too many characters for a text this long", -1);
        if (sides & kLeft)
            while (!text.empty()) {
                const std::size_t length = trimSet.leading(text);
                if (length == 0)
                    break;
                text.remove_prefix(length);
            }
        if (sides & kRight)
            while (!text.empty()) {
                const std::size_t length = trimSet.trailing(text);
                if (length == 0)
                    break;
                text.remove_suffix(length);
            }
    }
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

void installBoundedTextFunctions(sqlite3* db) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"instr", 2, instrFunction},        {"replace", 3, replaceFunction},
        {"ltrim", 1, trimFunction<kLeft>},  {"ltrim", 2, trimFunction<kLeft>},
        {"rtrim", 1, trimFunction<kRight>}, {"rtrim", 2, trimFunction<kRight>},
        {"trim", 1, trimFunction<kBoth>},   {"trim", 2, trimFunction<kBoth>},
    };
    for (const Function& function : functions)
        checkSqlite(db,
                    sqlite3_create_function_v2(db, function.name, function.arguments, kFlags,
                                               nullptr, function.call, nullptr, nullptr, nullptr));
}
