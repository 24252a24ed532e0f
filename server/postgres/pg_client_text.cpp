/*
 * Turns a client's query text into one PostgreSQL statement and its values in a single scan from
 * left to right. preparePgClientText() decides by the current character what begins there, lets a
 * helper find its end, and copies, rewrites or refuses that piece. Quoted texts and comments are
 * stepped over whole, so marks inside them are not taken for placeholders or separators. Once the
 * text has passed, a second walk over it collects the items of the SELECT list.
 */
#include "server/postgres/pg_client_text.h"

#include "server/storage/api_error.h"
#include "server/storage/inline_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

// Entries must be lower case, since refuseName() is given folded names.
constexpr std::array kRefusedNames{
    std::string_view("set_config"),        std::string_view("pg_terminate_backend"),
    std::string_view("pg_cancel_backend"), std::string_view("pg_reload_conf"),
    std::string_view("pg_notify"),         std::string_view("pg_sleep"),
    std::string_view("pg_sleep_for"),      std::string_view("pg_sleep_until"),
    std::string_view("pg_stat_file"),      std::string_view("pg_logical_emit_message"),
    std::string_view("pg_file_write"),     std::string_view("pg_rotate_logfile"),
    std::string_view("pg_switch_wal"),     std::string_view("pg_export_snapshot"),
};
constexpr std::array kRefusedPrefixes{
    std::string_view("pg_advisory"), std::string_view("pg_try_advisory"),
    std::string_view("lo_"),         std::string_view("dblink"),
    std::string_view("pg_read_"),    std::string_view("pg_ls_"),
};

// Bytes from 0x80 up count as letters, as in PostgreSQL, which keeps a UTF-8 name in one piece.
bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}
bool isIdentifierChar(char c) {
    return isIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Looks at the name alone and not for a parenthesis after it, so a column with such a name is
// refused too. The search for to_xml covers a whole family, such as query_to_xml and table_to_xml.
void refuseName(const std::string& name) {
    const bool refused =
        std::find(kRefusedNames.begin(), kRefusedNames.end(), name) != kRefusedNames.end() ||
        std::any_of(kRefusedPrefixes.begin(), kRefusedPrefixes.end(),
                    [&](std::string_view p) { return name.starts_with(p); }) ||
        name.find("to_xml") != std::string::npos;
    if (refused)
        throw badRequest("refused: the function " + name + " is not allowed in a query");
}

// The end of a quoted run starting at text[pos]; a doubled quote stands for one.
std::size_t quotedEnd(std::string_view text, std::size_t pos, std::string* content) {
    // The result is the index just past the closing quote: for 'a''b' starting at 0 it is 6, and
    // content receives a'b.
    const char quote = text[pos];
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != quote) {
            if (content)
                content->push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            if (content)
                content->push_back(quote);
            ++i;
        } else {
            return i + 1;
        }
    }
    throw badRequest("unterminated quoted text in the query");
}

// The end of a block comment starting at text[pos]; they nest, as PostgreSQL reads them.
std::size_t commentEnd(std::string_view text, std::size_t pos) {
    int depth = 0;
    for (std::size_t i = pos; i + 1 < text.size(); ++i) {
        if (text[i] == '/' && text[i + 1] == '*') {
            ++depth;
            ++i;
        } else if (text[i] == '*' && text[i + 1] == '/') {
            ++i;
            if (--depth == 0)
                return i + 1;
        }
    }
    throw badRequest("unterminated comment in the query");
}

// Returns pos itself when no digit stands there. A number too large for the type leaves value at
// 0.
std::size_t numberAt(std::string_view text, std::size_t pos, std::size_t& value) {
    std::size_t end = pos;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    value = 0;
    std::from_chars(text.data() + pos, text.data() + end, value);
    return end;
}

// Matches whole words in any letter case, with keyword given in upper case: FROM is found in "a
// from t" but not in "from_date".
bool isKeywordAt(std::string_view text, std::size_t pos, std::string_view keyword) {
    if (pos + keyword.size() > text.size() || (pos > 0 && isIdentifierChar(text[pos - 1])))
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[pos + i])) != keyword[i])
            return false;
    return pos + keyword.size() == text.size() || !isIdentifierChar(text[pos + keyword.size()]);
}

std::string_view trimmedText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The items of the outermost SELECT list, split at its top-level commas; empty when the
// text does not start with SELECT or an item is a *.
std::vector<std::string> selectListItems(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    // A text that opens with WITH or a comment ends here and gets no items.
    if (!isKeywordAt(text, pos, "SELECT"))
        return {};
    pos += 6;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (isKeywordAt(text, pos, "DISTINCT"))
        pos += 8;
    else if (isKeywordAt(text, pos, "ALL"))
        pos += 3;
    std::vector<std::string> items;
    int depth = 0;
    std::size_t start = pos;
    // Runs one step past the last character so that the final item is closed even when no keyword
    // follows. "SELECT a, count(*) FROM t" gives "a" and "count(*)".
    for (std::size_t i = pos; i <= text.size(); ++i) {
        // Keywords count only outside parentheses; the FROM of a subquery or of extract(year FROM
        // d) belongs to its item.
        const bool end =
            i == text.size() ||
            (depth == 0 && (isKeywordAt(text, i, "FROM") || isKeywordAt(text, i, "WHERE") ||
                            isKeywordAt(text, i, "GROUP") || isKeywordAt(text, i, "ORDER") ||
                            isKeywordAt(text, i, "LIMIT") || isKeywordAt(text, i, "UNION")));
        if (end || (depth == 0 && text[i] == ',')) {
            const std::string_view item = trimmedText(text.substr(start, i - start));
            // A star stands for an unknown number of columns, after which items and result columns
            // could no longer be paired by position.
            if (item.empty() || item == "*" || item.ends_with(".*"))
                return {};
            items.emplace_back(item);
            if (end)
                break;
            start = i + 1;
            continue;
        }
        // Quoted runs are skipped whole, so a comma or parenthesis in them does not split an item;
        // the -1 makes up for the loop's own step. A comment in the list gives up on the items
        // altogether.
        const char c = text[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == '\'' || c == '"')
            i = quotedEnd(text, i, nullptr) - 1;
        else if (text.substr(i, 2) == "--" || text.substr(i, 2) == "/*")
            return {};
    }
    return items;
}

} // namespace

PgClientText preparePgClientText(std::string_view text, const std::vector<SqlValue>& params,
                                 const std::vector<SqlValue>& inlineValues) {
    PgClientText result;
    result.sql.reserve(text.size() + 16);
    // The client's params keep the numbers $1 to $n, and the inline values are appended behind
    // them at the end.
    result.values = params;
    std::size_t nextPositional = 0;
    std::size_t highestNumbered = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\'') {
            const std::size_t end = quotedEnd(text, i, nullptr);
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == '"') {
            // The name is checked with its quotes removed and its letters folded, so quoting a
            // refused name does not get it through.
            std::string name;
            const std::size_t end = quotedEnd(text, i, &name);
            refuseName(lower(name));
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == '-' && text.substr(i, 2) == "--") {
            // The newline is left for the next round, which copies it and so ends the comment in
            // the output too.
            std::size_t end = text.find('\n', i);
            end = end == std::string_view::npos ? text.size() : end;
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == '/' && text.substr(i, 2) == "/*") {
            const std::size_t end = commentEnd(text, i);
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == ';') {
            // Holds for a closing semicolon as well, even with nothing after it.
            throw badRequest("refused: only one statement is allowed");
        } else if (c == '$') {
            throw badRequest(
                "refused: $ is not allowed outside quoted text; give values as ? with params");
        } else if (c == '?') {
            std::size_t number = 0;
            const std::size_t end = numberAt(text, i + 1, number);
            // A bare ? takes the next value by its own counter, which ?NNN does not move: with two
            // params, "a = ?2 AND b = ?" becomes $2 and then $1.
            if (end == i + 1) {
                if (nextPositional >= params.size())
                    throw badRequest("the WHERE text has more ? placeholders than params values");
                number = ++nextPositional;
            } else if (number < 1 || number > params.size()) {
                throw badRequest("placeholder ?" + std::to_string(number) + " has no params value");
            } else {
                highestNumbered = std::max(highestNumbered, number);
            }
            // The spaces keep the number apart from its neighbours: "a=?AND b" becomes "a= $1 AND
            // b".
            result.sql += " $" + std::to_string(number) + " ";
            i = end;
        } else if (c == ':' && text.substr(i, kInlinePrefix.size()) == kInlinePrefix) {
            std::size_t which = 0;
            const std::size_t end = numberAt(text, i + kInlinePrefix.size(), which);
            if (end == i + kInlinePrefix.size() || which >= inlineValues.size())
                throw badRequest("unknown placeholder in the query");
            // Inline values are counted from 0 and follow the params, so with two params the first
            // one is $3.
            result.sql += " $" + std::to_string(params.size() + which + 1) + " ";
            i = end;
        } else if (isIdentifierStart(c)) {
            std::size_t end = i;
            while (end < text.size() && isIdentifierChar(text[end]))
                ++end;
            const std::string_view word = text.substr(i, end - i);
            // These prefixes change how the quoted text after them is read, while quotedEnd()
            // knows only the doubled quote. In E'a\'b' it would stop at the wrong quote.
            if (end < text.size() && (text[end] == '\'' || text[end] == '"' || text[end] == '&') &&
                (lower(word) == "e" || lower(word) == "u" || lower(word) == "b" ||
                 lower(word) == "x" || lower(word) == "n"))
                throw badRequest("refused: write texts as plain '...' in a query");
            // isIdentifierChar() lets $ into a word, so the branch for a lone $ does not see it
            // and the test is needed here again.
            if (word.find('$') != std::string_view::npos)
                throw badRequest(
                    "refused: $ is not allowed outside quoted text; give values as ? with params");
            const std::string folded = lower(word);
            refuseName(folded);
            // emplace() keeps the first spelling: when a text has both UserName and USERNAME, the
            // answer uses the one that came first.
            result.spellings.emplace(folded, std::string(word));
            result.sql.append(word);
            i = end;
        } else {
            // Digits and operators pass unchanged. In 1e5 the 1 is copied here and e5 is then read
            // as a word, which puts the same text back together.
            result.sql.push_back(c);
            ++i;
        }
    }
    // Both ways of writing placeholders share the params, so the higher of the two counts must
    // reach their number.
    if (std::max(nextPositional, highestNumbered) < params.size())
        throw badRequest("more params values than placeholders in the WHERE text");
    result.values.insert(result.values.end(), inlineValues.begin(), inlineValues.end());
    // Reads the client's text, not the rewritten one, so the items show its own placeholders. The
    // scan above has already refused unclosed quotes.
    result.selectItems = selectListItems(text);
    return result;
}
